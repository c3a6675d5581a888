// An MSAA client beside the running program, as a screen reader sees it:
// the main window's client tree (names, roles, states, default actions),
// the focus events of the drawn tab stops, the readings' live-region events
// during a tenfold run, and the commentary started by its button's default
// action. Prints what it checks; exits 1 when a check fails.
//   msaa-client.exe
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Raised by Check for each failed check; main turns it into the exit code at the end.
int failures = 0;

// Converts in two calls: the first, with no buffer, only measures, the second fills a string of
// that size. The length is passed explicitly, so no terminator is counted. Empty input returns
// early because WideCharToMultiByte treats a length of 0 as an error.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    std::string s(size_t(WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), int(s.size()), nullptr, nullptr);
    return s;
}

// A failed check is counted but doesn't stop the run, so callers that can't go on without the
// checked thing must return themselves. The flush gets each result out even if a later step hangs.
void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// MSAA methods take the child as a VT_I4 VARIANT: CHILDID_SELF (0) means the object itself,
// positive ids its simple children.
VARIANT Id(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Only S_OK counts, since S_FALSE means there is no name; both that and an error come back as an
// empty string. The BSTR belongs to the caller, and SysFreeString accepts null, so it is freed on
// either path.
std::wstring Name(IAccessible* a, long id) {
    BSTR b = nullptr;
    std::wstring s;
    if (a->get_accName(Id(id), &b) == S_OK && b) s.assign(b, SysStringLen(b));
    SysFreeString(b);
    return s;
}

std::wstring DefaultAction(IAccessible* a, long id) {
    BSTR b = nullptr;
    std::wstring s;
    if (a->get_accDefaultAction(Id(id), &b) == S_OK && b) s.assign(b, SysStringLen(b));
    SysFreeString(b);
    return s;
}

// Shared by Role and State, which differ only in the getter passed as a member pointer. A failed
// call or a value that is not VT_I4 gives -1, which equals no role constant.
long IntOf(IAccessible* a, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT v;
    VariantInit(&v);
    if ((a->*get)(Id(id), &v) != S_OK || v.vt != VT_I4) return -1;
    return v.lVal;
}
long Role(IAccessible* a, long id) { return IntOf(a, id, &IAccessible::get_accRole); }
long State(IAccessible* a, long id) { return IntOf(a, id, &IAccessible::get_accState); }

// "before" `w` "after", in UTF-8.
std::string Say(const char* before, const std::wstring& w, const char* after) {
    std::string s(before);
    s.append(Utf8(w));
    s.append(after);
    return s;
}

// compare clamps the range to the end of `s`, so a string shorter than the prefix is simply
// unequal and needs no length test.
bool StartsWith(const std::wstring& s, const std::wstring& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Every name under `a` (windowed children by their objects, recursively).
void Names(IAccessible* a, std::vector<std::wstring>& out, int depth = 0) {
    // The depth limit bounds the recursion: a call from main starts at 0, so five levels (0 to 4)
    // are read and anything deeper is left out.
    long n = 0;
    if (depth > 4 || a->get_accChildCount(&n) != S_OK || n <= 0) return;
    std::vector<VARIANT> kids(static_cast<size_t>(n));
    long got = 0;
    if (FAILED(AccessibleChildren(a, 0, n, kids.data(), &got))) return;
    // AccessibleChildren may deliver fewer children than were asked for, so the loop goes by
    // `got`, not `n`.
    for (long i = 0; i < got; ++i) {
        VARIANT& k = kids[size_t(i)];
        if (k.vt == VT_DISPATCH && k.pdispVal) {
            IAccessible* child = nullptr;
            // QueryInterface adds a reference of its own, released below; the one held by the
            // VARIANT goes separately with VariantClear.
            if (SUCCEEDED(k.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child)))) {
                out.push_back(Name(child, CHILDID_SELF));
                // A window's object; its client area's object holds its
                // children (Wine's window object names nothing).
                HWND w = nullptr;
                IAccessible* area = nullptr;
                if (WindowFromAccessibleObject(child, &w) == S_OK && w &&
                    SUCCEEDED(AccessibleObjectFromWindow(w, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&area))) && area) {
                    // One control can thus add two entries, its window object's name and its
                    // client area's, and either may be empty. This is harmless because the list is
                    // only printed and searched by prefix.
                    out.push_back(Name(area, CHILDID_SELF));
                    Names(area, out, depth + 1);
                    area->Release();
                }
                child->Release();
            }
        } else if (k.vt == VT_I4) {
            // A simple child has no object of its own; its parent answers for it by id.
            out.push_back(Name(a, k.lVal));
        }
        VariantClear(&k);
    }
}

// Global because a WinEvent callback has no parameter for user data, and OnEvent needs the handle
// to filter by.
HWND mainWindow = nullptr;
// Keeps the name as read on delivery, so successive values of one reading stay distinguishable
// after the reading has moved on.
struct TEvent {
    DWORD Event;
    long Child;
    std::wstring Name;
};
// Filled by OnEvent while Pump dispatches, on the same thread as main, so no lock is needed. Main
// empties it between the focus part and the run.
std::vector<TEvent> events;

// The hook covers every process and a whole range of event ids, so this drops everything except
// events from simple children of the main window's client area. The event id is stored too,
// because other kinds within the range get through.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (hwnd != mainWindow || object != OBJID_CLIENT || child <= 0) return;
    IAccessible* a = nullptr;
    VARIANT v;
    VariantInit(&v);
    if (FAILED(AccessibleObjectFromEvent(hwnd, DWORD(object), DWORD(child), &a, &v)) || !a) return;
    // The returned VARIANT says which child of the returned object is meant; the name has to be
    // asked for with that id.
    events.push_back({event, child, Name(a, v.vt == VT_I4 ? v.lVal : CHILDID_SELF)});
    a->Release();
    VariantClear(&v);
}

// Runs the message loop (the hook's events come through it) for `ms`, or
// until `done` holds.
template <class F>
void Pump(DWORD ms, F done) {
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps to 0 in
    // between.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && !done()) {
        // Wakes after 50 ms even without messages, so `done` and the time limit are still tested
        // when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
}

// Looks at direct children only, so a track bar inside a nested panel is not found. The first in Z
// order wins; null means there is none.
HWND FindTrackBar(HWND parent) {
    HWND found = nullptr;
    for (HWND w = GetWindow(parent, GW_CHILD); w && !found; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[64];
        GetClassNameW(w, cls, 64);
        if (lstrcmpiW(cls, TRACKBAR_CLASSW) == 0) found = w;
    }
    return found;
}

}  // namespace

int main() {
    // Needed before any accessibility object is requested, and paired with CoUninitialize at the
    // end.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Waits up to about 15 s (150 tries, 100 ms apart) for the program to show its window.
    for (int i = 0; i < 150 && !mainWindow; ++i, Sleep(100))
        mainWindow = FindWindowW(L"VedeniTeplaForm", L"Vedení tepla");
    if (!mainWindow) {
        // Which windows of ours there are, and by what names.
        for (HWND w = FindWindowExW(nullptr, nullptr, L"VedeniTeplaForm", nullptr); w; w = FindWindowExW(nullptr, w, L"VedeniTeplaForm", nullptr)) {
            wchar_t title[128] = L"";
            GetWindowTextW(w, title, 128);
            std::printf("  window of class VedeniTeplaForm: \"%s\"\n", Utf8(title).c_str());
        }
    }
    Check(mainWindow != nullptr, "the main window \"Vedení tepla\" of class VedeniTeplaForm");
    if (!mainWindow) return 1;

    IAccessible* client = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(mainWindow, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&client));
    Check(SUCCEEDED(hr) && client, "the client area's object");
    if (!client) return 1;
    Check(Name(client, CHILDID_SELF) == L"Vedení tepla", "the client area is named \"Vedení tepla\"");
    Check(Role(client, CHILDID_SELF) == ROLE_SYSTEM_CLIENT, "the client area's role is client");

    // Our drawn children by name.
    std::map<std::wstring, long> drawn;
    long count = 0;
    client->get_accChildCount(&count);
    Check(count >= 11, "the client area has its children (" + std::to_string(count) + ")");
    RECT window;
    GetWindowRect(mainWindow, &window);
    for (long id = 1; id <= count; ++id) {
        // A child with an object of its own is a system control, examined later through Names. The
        // rest are simple elements and go into `drawn`.
        IDispatch* d = nullptr;
        if (client->get_accChild(Id(id), &d) == S_OK && d) {
            d->Release();
            continue;  // a system control's own object
        }
        drawn[Name(client, id)] = id;
        long x = 0, y = 0, w = 0, h = 0;
        // accLocation answers in screen coordinates, as GetWindowRect does, so the two can be
        // compared directly.
        const bool placed = client->accLocation(&x, &y, &w, &h, Id(id)) == S_OK && w > 0 && h > 0 &&
                            x >= window.left && x + w <= window.right && y >= window.top && y + h <= window.bottom;
        Check(placed, Say("\"", Name(client, id), "\" lies within the window on the screen"));
    }
    // These are the values before any heating, so the program must not have been run yet when this
    // client starts.
    const std::wstring readings[] = {L"Teplota horní tyče 0 °C", L"Čas ohřevu horní tyče 0 s", L"Teplota dolní tyče 0 °C",
                                     L"Čas ohřevu dolní tyče 0 s"};
    for (const std::wstring& r : readings) {
        const auto it = drawn.find(r);
        Check(it != drawn.end() && Role(client, it->second) == ROLE_SYSTEM_STATICTEXT &&
                  (State(client, it->second) & STATE_SYSTEM_READONLY),
              Say("static text \"", r, "\""));
    }
    for (const wchar_t* b : {L"Spustit komentář", L"Zastavit komentář", L"Zavřít"}) {
        const auto it = drawn.find(b);
        // None of the three may have the focus yet; the Tab loop below moves it there.
        const bool ok = it != drawn.end() && Role(client, it->second) == ROLE_SYSTEM_PUSHBUTTON &&
                        (State(client, it->second) & STATE_SYSTEM_FOCUSABLE) &&
                        !(State(client, it->second) & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED)) &&
                        DefaultAction(client, it->second) == L"Stisknout";
        Check(ok, Say("focusable push button \"", b, "\" with the default action \"Stisknout\""));
    }
    // The title picture says the title; a client reading the window from
    // its start meets it first.
    const std::wstring title = L"Vedení tepla tyčemi různého průřezu";
    const auto titled = drawn.find(title);
    Check(titled != drawn.end() && Role(client, titled->second) == ROLE_SYSTEM_GRAPHIC &&
              (State(client, titled->second) & STATE_SYSTEM_READONLY) &&
              !(State(client, titled->second) & STATE_SYSTEM_FOCUSABLE),
          Say("graphic \"", title, "\""));
    // Eight is the four readings, three buttons and the title picture. The map is keyed by name,
    // so children sharing a name count once.
    Check(drawn.size() == 8, "nothing else is drawn for clients (" + std::to_string(drawn.size()) + ")");
    VARIANT first;
    VariantInit(&first);
    Check(client->accNavigate(NAVDIR_FIRSTCHILD, Id(CHILDID_SELF), &first) == S_OK && first.vt == VT_I4 &&
              Name(client, first.lVal) == title,
          Say("navigation to the first child, \"", title, "\""));
    VariantClear(&first);
    VARIANT past;
    VariantInit(&past);
    // Ids run from 1 to `count`, so `count` is the last child, and S_FALSE is MSAA's answer for no
    // element in that direction.
    Check(client->accNavigate(NAVDIR_NEXT, Id(count), &past) == S_FALSE, "nothing after the last child");

    // The system controls, by their own objects.
    std::vector<std::wstring> names;
    Names(client, names);
    for (const std::wstring& n : names) std::printf("  named: %s\n", Utf8(n).c_str());
    // Matches by prefix, so a name may carry more text after the part given.
    auto has = [&](const std::wstring& prefix) {
        for (const std::wstring& n : names)
            if (StartsWith(n, prefix)) return true;
        return false;
    };
    for (const wchar_t* n : {L"Start", L"Pauza", L"Reset", L"Dolní tyč", L"Průřez dolní tyče "})
        Check(has(n), Say("a child named \"", n, "\""));

    // Focus: Tab from the program's focused control until it reaches the
    // picture buttons.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, OnEvent, 0, 0,
                                               WINEVENT_OUTOFCONTEXT);
    // The hook has to be in place before the first Tab. Its events are out of context: they reach
    // OnEvent only while this thread runs its message loop, hence the Pump calls after each
    // action.
    Check(hook != nullptr, "the event hook");
    DWORD process = 0;
    // The focus belongs to the program's own thread, so GetGUIThreadInfo needs that thread's id.
    const DWORD thread = GetWindowThreadProcessId(mainWindow, &process);
    auto focused = [&](const wchar_t* name) {
        for (const TEvent& e : events)
            if (e.Event == EVENT_OBJECT_FOCUS && e.Name == name) return true;
        return false;
    };
    // At most 12 Tabs, so a focus order that never reaches the button ends in failed checks, not
    // an endless loop.
    for (int i = 0; i < 12 && !focused(L"Zastavit komentář"); ++i) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) break;
        PostMessageW(info.hwndFocus, WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(info.hwndFocus, WM_KEYUP, VK_TAB, 0xC0000001);
        // OnEvent keeps nothing for system controls, which have windows of their own, so before
        // the first drawn tab stop this runs its full second.
        Pump(1000, [&] { return !events.empty() && events.back().Event == EVENT_OBJECT_FOCUS; });
        Pump(100, [] { return false; });
    }
    Check(focused(L"Spustit komentář"), "a focus event when Tab reaches \"Spustit komentář\"");
    Check(focused(L"Zastavit komentář"), "a focus event when Tab reaches \"Zastavit komentář\"");
    if (const auto it = drawn.find(L"Zastavit komentář"); it != drawn.end())
        Check(State(client, it->second) & STATE_SYSTEM_FOCUSED, "\"Zastavit komentář\" is focused");

    // Tenfold (the speed slider, the one on the form itself, at its end),
    // then Start.
    events.clear();
    if (HWND speed = FindTrackBar(mainWindow)) {
        const LPARAM max = SendMessageW(speed, TBM_GETRANGEMAX, 0, 0);
        SendMessageW(speed, TBM_SETPOS, TRUE, max);
        // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message a user's
        // drag would cause is sent by hand: the code in the low word, the position in the high
        // word.
        SendMessageW(mainWindow, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, max), LPARAM(speed));
    } else {
        Check(false, "the speed slider");
    }
    HWND start = FindWindowExW(mainWindow, nullptr, L"BUTTON", L"Start");
    Check(start != nullptr, "the Start button");
    // Posted, not sent, so this thread goes straight on to Pump and doesn't wait for the click to
    // be handled.
    PostMessageW(start, BM_CLICK, 0, 0);
    // The run is over once the readings have been quiet for 3 s.
    DWORD last = GetTickCount();
    size_t seen = 0;
    // Each growth of `events` restarts the 3 s of quiet. If the last event is noticed at tick
    // 20000, the wait ends just after 23000. With no event at all `seen` stays 0 and the full 40 s
    // pass.
    Pump(40000, [&] {
        if (events.size() != seen) seen = events.size(), last = GetTickCount();
        return seen && GetTickCount() - last > 3000;
    });
    size_t live = 0;
    // Later events overwrite earlier ones of the same child, leaving each reading's final text.
    std::map<long, std::wstring> lastName;
    for (const TEvent& e : events) {
        if (e.Event != EVENT_OBJECT_LIVEREGIONCHANGED) continue;
        ++live;
        lastName[e.Child] = e.Name;
        std::printf("  live: %s\n", Utf8(e.Name).c_str());
    }
    Check(live >= 4, "the readings' live-region events during the run (" + std::to_string(live) + ")");
    bool upperTemp = false, upperTime = false, lowerTemp = false;
    for (const auto& [id, name] : lastName) {
        upperTemp |= name == L"Teplota horní tyče 100 °C";
        // Either decimal separator is accepted, comma or point.
        upperTime |= name == L"Čas ohřevu horní tyče 3,00 s" || name == L"Čas ohřevu horní tyče 3.00 s";
        lowerTemp |= name == L"Teplota dolní tyče 100 °C";
    }
    Check(upperTemp && upperTime && lowerTemp, "the last events carry the final values");
    for (const TEvent& e : events) {
        if (e.Event == EVENT_OBJECT_LIVEREGIONCHANGED) {
            Check(Role(client, e.Child) == ROLE_SYSTEM_STATICTEXT, "live-region events come from the readings");
            break;
        }
    }

    // The commentary, by its button's default action; the script listens.
    if (const auto it = drawn.find(L"Spustit komentář"); it != drawn.end())
        Check(client->accDoDefaultAction(Id(it->second)) == S_OK, "the default action of \"Spustit komentář\"");
    // Keeps messages flowing for half a second after the action, before the hook and the object
    // are given up.
    Pump(500, [] { return false; });
    UnhookWinEvent(hook);
    // Must come before CoUninitialize, as interface pointers may not be used after it.
    client->Release();
    CoUninitialize();
    std::printf("%d check(s) failed\n", failures);
    // Any number of failures gives 1; the count itself is only printed.
    return failures ? 1 : 0;
}
