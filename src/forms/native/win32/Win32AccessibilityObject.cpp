// A form's client area to MSAA clients, through our own IAccessible: its
// windowed children are the system's objects of their windows, its live
// readings static texts named by what they show, its pictures that answer
// clicks push buttons, its pictures with a name (the title) graphics. The events clients hear of them are raised where the
// drawn controls change (Win32AccessibilityEvents.cpp).
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Accessibility.h"
#include "forms/native/win32/Win32Backend.h"

#include <oleacc.h>

#include <set>

namespace native {

// Numbers a form's children for MSAA clients and answers their questions about each one.
// AccessibleChildren decides which controls count and in what order; a child's id is its place in
// that list plus one, and 0 is the form itself. The list is built anew on every call, so the
// methods here, ChildIdOf and PressDrawn agree on an id only while the form's controls stay as
// they are. FormObject hands out a TFormAccessible for a window. Its methods first turn the id
// into a control through Child, then answer for drawn controls themselves and leave windowed ones
// to the system's object.
bool IsReading(const TControl& c) { return c.AccessibleLive() && dynamic_cast<const TLabel*>(&c); }
bool IsDrawnButton(const TControl& c) { return !c.IsWindowed() && bool(c.OnClick); }
bool IsNamedPicture(const TControl& c) {
    return dynamic_cast<const TImage*>(&c) && !c.OnClick && !c.AccessibleName().empty();
}

// Order is that of the form's Controls, and hidden or disabled controls stay in, so showing or
// hiding one does not shift the ids of those after it. Giving a picture its first OnClick or a
// name can add it, and then the later ids move up by one.
std::vector<TControl*> AccessibleChildren(const TWinControl& form) {
    std::vector<TControl*> list;
    for (int i = 0; i < form.ControlCount(); ++i) {
        TControl* c = form.Controls(i);
        if (c->IsWindowed() || IsReading(*c) || IsDrawnButton(*c) || IsNamedPicture(*c)) list.push_back(c);
    }
    return list;
}

// Walks the same list the client's ids come from, so the first entry gets 1. The 0 for a control
// without a parent or outside the list equals CHILDID_SELF and must not be taken for a child's id.
int ChildIdOf(const TControl& control) {
    if (!control.Parent()) return 0;
    const std::vector<TControl*> list = AccessibleChildren(*control.Parent());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == &control) return int(i) + 1;
    return 0;
}

// Only a control placed directly on a form has a window here; one inside another container gives
// null, since ids are counted among a form's own children.
HWND FormWindowOf(const TControl& control) {
    const TWinControl* parent = control.Parent();
    return parent && dynamic_cast<const TForm*>(parent) ? WindowOf(*parent) : nullptr;
}
namespace {

// Not in mingw-w64's headers.
constexpr GUID LiveSettingProperty{0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr int LivePolite = 1;

// Built from the length, not up to a terminator. The result is null when memory runs out, which
// Text turns into E_OUTOFMEMORY; otherwise whoever receives the string must free it.
BSTR Bstr(const std::wstring& s) { return SysAllocStringLen(s.data(), UINT(s.size())); }

// One instance per FormObject call, counted by COM references and deleted by the last Release. A
// client may keep it longer than the form lives, so methods that use FForm or FHwnd go through
// Alive or Child first.
class TFormAccessible final : public IAccessible {
public:
    TFormAccessible(HWND hwnd, TForm& form) : FHwnd(hwnd), FForm(form) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three. The reference added here belongs to the caller.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FRefs); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because FRefs is gone once the object has deleted
        // itself.
        const LONG r = InterlockedDecrement(&FRefs);
        if (!r) delete this;
        return ULONG(r);
    }

    // IDispatch: clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        if (!out) return E_POINTER;
        if (!Alive()) return RPC_E_DISCONNECTED;
        // The parent of the client area is the window object of the same window, not of the form's
        // parent.
        return AccessibleObjectFromWindow(FHwnd, DWORD(OBJID_WINDOW), IID_IDispatch, reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
        if (!n) return E_POINTER;
        if (!Alive()) return RPC_E_DISCONNECTED;
        *n = long(AccessibleChildren(FForm).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        // Child accepts CHILDID_SELF and leaves c null, but the form is not a child of its own.
        if (!c) return E_INVALIDARG;
        // The object comes back with a reference the caller must release; accNavigate and
        // accHitTest pass that reference on to their own caller.
        if (HWND w = WindowOf(*c)) return AccessibleObjectFromWindow(w, DWORD(OBJID_WINDOW), IID_IDispatch, reinterpret_cast<void**>(out));
        return S_FALSE;  // a simple element, answered here by its id
    }
    // The form falls back to the application's title when it has no accessible name. A reading
    // named "Time" that shows "12:30" answers "Time 12:30", without a name just "12:30".
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        return Text(child, out, [&](TControl* c) -> std::wstring {
            if (!c) return WideFromCp1250(FForm.AccessibleName().empty() ? Application->Title : FForm.AccessibleName());
            if (IsReading(*c)) {
                // Its name and what it shows, as the Linux program says it.
                const std::wstring caption = WideFromCp1250(c->Caption());
                return c->AccessibleName().empty() ? caption : WideFromCp1250(c->AccessibleName()) + L' ' + caption;
            }
            return AccessibleText(*c);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return Text(child, out, [&](TControl* c) -> std::wstring {
            return c && IsReading(*c) ? WideFromCp1250(c->Caption()) : std::wstring();
        });
    }
    // Through Text even though there is nothing to say: a valid child gets S_FALSE and a null
    // string, while a bad id or a closed form still gets its error.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return Text(child, out, [](TControl*) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return Text(child, out, [](TControl*) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return Text(child, out, [](TControl*) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        return Text(child, out, [](TControl* c) {
            return c && IsDrawnButton(*c) ? WideFromCp1250(Application->HostTexts.PressAction) : std::wstring();
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        if (!out) return E_POINTER;
        // Set to empty before anything can fail, so the caller may clear the result whatever is
        // returned.
        VariantInit(out);
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        if (c && c->IsWindowed()) return Delegate(c, [&](IAccessible* a, VARIANT self) { return a->get_accRole(self, out); });
        out->vt = VT_I4;
        // The order matters: windowed children have left already and readings are tested before
        // the rest, so a live label with an OnClick is still static text. What remains after
        // readings and named pictures can only be a drawn button.
        out->lVal = !c                  ? ROLE_SYSTEM_CLIENT
                    : IsReading(*c)       ? ROLE_SYSTEM_STATICTEXT
                    : IsNamedPicture(*c)  ? ROLE_SYSTEM_GRAPHIC
                                          : ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        if (c && c->IsWindowed()) return Delegate(c, [&](IAccessible* a, VARIANT self) { return a->get_accState(self, out); });
        long s = 0;
        if (!c) {
            if (!IsWindowVisible(FHwnd)) s |= STATE_SYSTEM_INVISIBLE;
            if (GetForegroundWindow() == FHwnd) s |= STATE_SYSTEM_FOCUSABLE;
        } else {
            // A drawn control has no window of its own to ask, so it also counts as invisible when
            // the form's window is.
            if (!c->Visible() || !IsWindowVisible(FHwnd)) s |= STATE_SYSTEM_INVISIBLE;
            if (!c->Enabled()) s |= STATE_SYSTEM_UNAVAILABLE;
            if (IsReading(*c) || IsNamedPicture(*c)) s |= STATE_SYSTEM_READONLY;
            if (c->TabStop()) s |= STATE_SYSTEM_FOCUSABLE;
            if (c->Focused()) s |= STATE_SYSTEM_FOCUSED;
        }
        out->vt = VT_I4;
        out->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!Alive()) return RPC_E_DISCONNECTED;
        const std::vector<TControl*> list = AccessibleChildren(FForm);
        HWND focus = GetFocus();
        for (size_t i = 0; i < list.size(); ++i) {
            TControl* c = list[i];
            HWND w = WindowOf(*c);
            // A windowed child also has the focus when a window inside it does. A drawn control
            // has no window to compare and is asked directly.
            if (w ? focus && (focus == w || IsChild(w, focus)) : c->Focused()) {
                out->vt = VT_I4;
                out->lVal = long(i) + 1;
                return S_OK;
            }
        }
        // Tested after the children, so that a drawn control reporting the focus wins over the
        // form's own window.
        if (focus == FHwnd) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        if (out) VariantInit(out);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return S_FALSE; }
    // Both corners are brought into the form's client pixels first, whatever the control, and then
    // to the screen in one step. The answer is a position and a size, not two corners.
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        if (!x || !y || !w || !h) return E_POINTER;
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        RECT r;
        if (!c) {
            GetClientRect(FHwnd, &r);
        } else if (HWND win = WindowOf(*c)) {
            GetClientRect(win, &r);
            MapWindowPoints(win, FHwnd, reinterpret_cast<POINT*>(&r), 2);
        } else {
            // Drawn bounds are logical pixels: at 120 dpi a Left of 100 becomes 125 before it is
            // moved to the screen.
            r = ToDevice(c->BoundsRect());
        }
        MapWindowPoints(FHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *x = r.left;
        *y = r.top;
        *w = r.right - r.left;
        *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        TControl* c = nullptr;
        if (HRESULT hr = Child(start, c); hr != S_OK) return hr;
        const long count = long(AccessibleChildren(FForm).size());
        // Safe to read as a number here, since Child has refused any other variant type.
        const long from = start.lVal;
        long to = 0;
        switch (dir) {
        // First and last child are answered only from the form itself, the other directions only
        // from a child; 0 stands for nowhere to go. With three children, next from 2 gives 3 and
        // next from 3 gives 0, hence S_FALSE.
        case NAVDIR_FIRSTCHILD: to = !c && count ? 1 : 0; break;
        case NAVDIR_LASTCHILD: to = !c && count ? count : 0; break;
        case NAVDIR_NEXT: case NAVDIR_DOWN: case NAVDIR_RIGHT: to = c && from < count ? from + 1 : 0; break;
        case NAVDIR_PREVIOUS: case NAVDIR_UP: case NAVDIR_LEFT: to = c && from > 1 ? from - 1 : 0; break;
        default: return E_INVALIDARG;
        }
        if (!to) return S_FALSE;
        // A windowed child goes as its object, a drawn one by its id.
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = to;
        IDispatch* object = nullptr;
        // S_OK with an object means a windowed child; a drawn one gives S_FALSE and is reported by
        // its id below.
        if (get_accChild(id, &object) == S_OK && object) {
            out->vt = VT_DISPATCH;
            out->pdispVal = object;
        } else {
            out->vt = VT_I4;
            out->lVal = to;
        }
        return S_OK;
    }
    // Takes screen pixels. Outside the client area the answer is S_FALSE with an empty result;
    // inside it, but on no listed child, it is the form itself.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!Alive()) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(FHwnd, &p);
        RECT client;
        GetClientRect(FHwnd, &client);
        if (!PtInRect(&client, p)) return S_FALSE;
        const std::vector<TControl*> list = AccessibleChildren(FForm);
        // Windows lie above the drawn controls; the last drawn lies on top.
        for (int pass = 0; pass < 2; ++pass) {
            // Backwards through the list, so of two overlapping controls in the same pass the
            // later one is found.
            for (size_t i = list.size(); i-- > 0;) {
                TControl* c = list[i];
                // The first pass takes the windowed children, the second the drawn ones.
                if (!c->Visible() || c->IsWindowed() != (pass == 0)) continue;
                const TRect b = c->BoundsRect();
                // BoundsRect is in logical pixels, so the point is converted to match: at 120 dpi
                // device pixel 125 is logical 100. It then lies in a control whose Left is 100,
                // but not in one whose Right is 100, as right and bottom edges are outside.
                const int lx = ToLogical(p.x), ly = ToLogical(p.y);
                if (lx < b.Left || lx >= b.Right || ly < b.Top || ly >= b.Bottom) continue;
                VARIANT id;
                id.vt = VT_I4;
                id.lVal = long(i) + 1;
                IDispatch* object = nullptr;
                if (get_accChild(id, &object) == S_OK && object) {
                    out->vt = VT_DISPATCH;
                    out->pdispVal = object;
                } else {
                    *out = id;
                }
                return S_OK;
            }
        }
        out->vt = VT_I4;
        out->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        if (c && c->IsWindowed()) return Delegate(c, [](IAccessible* a, VARIANT self) { return a->accDoDefaultAction(self); });
        // The form, readings without a click and named pictures have no default action.
        if (!c || !IsDrawnButton(*c)) return DISP_E_MEMBERNOTFOUND;
        if (!c->Enabled() || !c->Visible()) return E_FAIL;
        // Only the id travels with the message. PressDrawn looks the control up and tests it
        // again, because the form may have changed by the time the message is handled.
        PostMessageW(FHwnd, WM_PRESSDRAWN, WPARAM(child.lVal), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The form and its window are gone when the program ends before the
    // client lets go of this object.
    bool Alive() const { return IsWindow(FHwnd) && ControlOfWindow(FHwnd) == &FForm; }

    // The control `child` names: null for the form itself.
    HRESULT Child(const VARIANT& child, TControl*& out) const {
        out = nullptr;
        // Before the list is built, as that reads the form. Alive only compares the form's
        // address, which does not touch a form already destroyed.
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) return S_OK;
        const std::vector<TControl*> list = AccessibleChildren(FForm);
        // Ids run from 1 to the list's size: with four children, 4 is the last entry and 5 is
        // refused.
        if (child.lVal < 1 || size_t(child.lVal) > list.size()) return E_INVALIDARG;
        out = list[size_t(child.lVal) - 1];
        return S_OK;
    }

    // A windowed child answers through the system's object of its window.
    template <class F>
    HRESULT Delegate(TControl* c, F ask) const {
        IAccessible* a = nullptr;
        HRESULT hr = AccessibleObjectFromWindow(WindowOf(*c), DWORD(OBJID_WINDOW), IID_IAccessible, reinterpret_cast<void**>(&a));
        if (FAILED(hr) || !a) return FAILED(hr) ? hr : E_FAIL;
        // The system's object knows nothing of the form's numbering; to it the control is itself,
        // so it is asked about CHILDID_SELF instead of the client's id.
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        hr = ask(a, self);
        // After the answer is taken, releasing the reference AccessibleObjectFromWindow gave.
        a->Release();
        return hr;
    }

    // Shared by the text properties: `text` is called only for the form (null) or a drawn child,
    // and only while the form is alive. An empty answer becomes S_FALSE with a null string, so
    // clients can tell "none" from a text.
    template <class F>
    HRESULT Text(const VARIANT& child, BSTR* out, F text) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        TControl* c = nullptr;
        if (HRESULT hr = Child(child, c); hr != S_OK) return hr;
        if (c && c->IsWindowed()) return S_FALSE;  // asked of the window's own object
        const std::wstring s = text(c);
        if (s.empty()) return S_FALSE;
        *out = Bstr(s);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at one for its creator; FormObject gives that reference up once the system holds its
    // own.
    LONG FRefs = 1;
    HWND FHwnd;
    TForm& FForm;
};

// Tells the system the readings are polite live regions, once per window,
// where it keeps such annotations (Wine does not: nothing is lost).
IAccPropServices* PropServices() {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

// Tied to the child ids at the time of the first call for a window; readings that join the list
// later are not annotated.
void AnnotateReadings(HWND hwnd, TForm& form) {
    static std::set<HWND> annotated;
    // The window is noted before the service is asked for, so a system without it is not tried
    // again at each request.
    if (!annotated.insert(hwnd).second) return;
    IAccPropServices* services = PropServices();
    if (!services) return;
    const std::vector<TControl*> list = AccessibleChildren(form);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!IsReading(*list[i])) continue;
        VARIANT polite;
        polite.vt = VT_I4;
        polite.lVal = LivePolite;
        // The same id clients use, index plus one, on the client object that TFormAccessible
        // answers for.
        services->SetHwndProp(hwnd, DWORD(OBJID_CLIENT), DWORD(i + 1), LiveSettingProperty, polite);
    }
    services->Release();
}

}  // namespace

LRESULT FormObject(HWND hwnd, TForm& form, WPARAM wp) {
    AnnotateReadings(hwnd, form);
    auto* object = new TFormAccessible(hwnd, form);
    // Wraps the object for the asking client and takes a reference of its own where it needs one.
    // The creator's is then released, so the object lives exactly as long as clients hold it, or
    // goes at once if the call failed.
    const LRESULT r = LresultFromObject(IID_IAccessible, wp, object);
    object->Release();
    return r;
}

// Runs when the posted press arrives. An id now out of range, or a control no longer a button,
// enabled and visible, is dropped silently. The click goes through inbound::Clicked.
void PressDrawn(TForm& form, int childId) {
    const std::vector<TControl*> list = AccessibleChildren(form);
    if (childId < 1 || size_t(childId) > list.size()) return;
    TControl& c = *list[size_t(childId) - 1];
    if (IsDrawnButton(c) && c.Enabled() && c.Visible()) inbound::Clicked(c);
}

// Does nothing where the annotation service cannot be created, leaving the name to the system's
// object.
void NameForClients(HWND hwnd, const std::wstring& name) {
    IAccPropServices* services = PropServices();
    if (!services) return;
    services->SetHwndPropStr(hwnd, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    services->Release();
}

// The two parts differ in encoding: the name is Windows-1250, the value UTF-8, so each is
// converted before joining. "Volume" and "50 %" give "Volume 50 %"; a missing part leaves no stray
// space, and with neither the text is empty.
std::wstring AccessibleText(const TControl& control) {
    std::wstring s = WideFromCp1250(control.AccessibleName());
    if (!control.AccessibleValue().empty()) {
        if (!s.empty()) s += L' ';
        s += WideFromUtf8(control.AccessibleValue());
    }
    return s;
}

}  // namespace native
