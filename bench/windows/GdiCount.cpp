// Counts by redirecting the executable's import address table: every
// function imported from gdi32 and user32 goes through a few bytes of code
// that add one to its counter and jump on; the calls that copy pixels go
// through wrappers that also add up the pixels. Two message hooks count the
// paint and erase messages each window receives.
#include "GdiCount.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gdicount {
namespace {

// The stubs hold the address of Calls as a plain number, so an entry must stay where it is once a
// stub exists for it. Calls is 64 bits wide to match the qword increment.
struct TCounter {
    std::string Name;
    std::int64_t Calls = 0;
};
// A fixed array: the stubs hold the counters' addresses.
TCounter Counters[512];
// Entries below this index are in use. It only grows, as Install hands out one entry per patched
// import.
int CounterCount = 0;

std::int64_t PixelsCopied = 0;      // BitBlt, StretchBlt, SetDIBitsToDevice, StretchDIBits: destination area
std::int64_t PixelsToWindows = 0;   // of those, into a window's DC
std::int64_t PaintArea = 0;         // the update rectangles BeginPaint handed out
std::int64_t Paints = 0, Erases = 0;
std::map<HWND, std::int64_t> PaintsPerWindow;

// The layer's own calls, past the counters.
const auto OwnWindowFromDC = reinterpret_cast<decltype(&WindowFromDC)>(
    reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"user32.dll"), "WindowFromDC")));
const auto OwnCallNextHookEx = reinterpret_cast<decltype(&CallNextHookEx)>(
    reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"user32.dll"), "CallNextHookEx")));

// Null until Wrapper stores the address found in the import slot. That happens before the slot is
// redirected, so a Count function reached through its slot finds its pointer set.
decltype(&BitBlt) RealBitBlt;
decltype(&StretchBlt) RealStretchBlt;
decltype(&SetDIBitsToDevice) RealSetDIBitsToDevice;
decltype(&StretchDIBits) RealStretchDIBits;
decltype(&BeginPaint) RealBeginPaint;

// Runs before the real call, so a copy counts by its requested size, whether or not it is clipped
// or fails. Each side is clamped first, otherwise -10 by -20 would count as 200 pixels instead of
// 0. A memory DC belongs to no window and adds to PixelsCopied only.
void Copied(HDC dest, long long w, long long h) {
    const std::int64_t n = std::max(0LL, w) * std::max(0LL, h);
    PixelsCopied += n;
    if (OwnWindowFromDC(dest)) PixelsToWindows += n;
}

BOOL WINAPI CountBitBlt(HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, DWORD rop) {
    Copied(d, w, h);
    return RealBitBlt(d, x, y, w, h, s, sx, sy, rop);
}
BOOL WINAPI CountStretchBlt(HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, int sw, int sh, DWORD rop) {
    Copied(d, w, h);
    return RealStretchBlt(d, x, y, w, h, s, sx, sy, sw, sh, rop);
}
int WINAPI CountSetDIBitsToDevice(HDC d, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start, UINT lines,
                                  const VOID* bits, const BITMAPINFO* info, UINT use) {
    Copied(d, w, h);
    return RealSetDIBitsToDevice(d, x, y, w, h, sx, sy, start, lines, bits, info, use);
}
int WINAPI CountStretchDIBits(HDC d, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const VOID* bits,
                              const BITMAPINFO* info, UINT use, DWORD rop) {
    Copied(d, w, h);
    return RealStretchDIBits(d, x, y, w, h, sx, sy, sw, sh, bits, info, use, rop);
}
HDC WINAPI CountBeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    // The real call must come first because it fills in rcPaint. A rectangle from (10, 20) to
    // (110, 70) then adds 100 * 50 = 5000.
    HDC dc = RealBeginPaint(hwnd, ps);
    if (dc) PaintArea += std::int64_t(ps->rcPaint.right - ps->rcPaint.left) * (ps->rcPaint.bottom - ps->rcPaint.top);
    return dc;
}

void Painted(HWND hwnd, UINT msg) {
    if (msg == WM_PAINT) {
        ++Paints;
        ++PaintsPerWindow[hwnd];
    } else if (msg == WM_ERASEBKGND) {
        ++Erases;
    }
}
// Sent paints (UpdateWindow, RedrawWindow) and erases.
LRESULT CALLBACK SentHook(int code, WPARAM wp, LPARAM lp) {
    // Only HC_ACTION carries a message to look at; with any other code the hook just passes the
    // call along the chain.
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        Painted(m->hwnd, m->message);
    }
    return OwnCallNextHookEx(nullptr, code, wp, lp);
}
// Paints taken from the queue.
LRESULT CALLBACK QueueHook(int code, WPARAM wp, LPARAM lp) {
    // A peek that leaves the message in the queue shows the same WM_PAINT again later, so only its
    // removal counts. Dispatching it afterwards does not pass through SentHook, which keeps it
    // from being counted twice.
    if (code == HC_ACTION && wp == PM_REMOVE) {
        const auto* m = reinterpret_cast<const MSG*>(lp);
        if (m->message == WM_PAINT) Painted(m->hwnd, m->message);
    }
    return OwnCallNextHookEx(nullptr, code, wp, lp);
}

// mov rax, counter; lock inc qword [rax]; mov rax, target; jmp rax.
// rax carries no argument in the x64 calling convention.
void* Stub(std::int64_t* counter, void* target) {
    // Stubs are packed one after another and never freed, since the import slots keep pointing at
    // them. One block holds 65536 / 26 = 2520 of them, more than the 512 counters can ask for.
    static unsigned char* page = nullptr;
    static size_t used = 0;
    constexpr size_t size = 26, pageSize = 1 << 16;
    if (!page || used + size > pageSize) {
        page = static_cast<unsigned char*>(VirtualAlloc(nullptr, pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        used = 0;
    }
    unsigned char* p = page + used;
    used += size;
    const auto c = reinterpret_cast<std::uint64_t>(counter), t = reinterpret_cast<std::uint64_t>(target);
    unsigned char code[size] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x48, 0xFF, 0x00,
                                0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    // The counter's address fills bytes 2 to 9 and the target's bytes 16 to 23, the two runs of
    // zeros above. Ending in a jump leaves the stack and the return address as the caller set
    // them, so one stub form suits any signature.
    std::memcpy(code + 2, &c, 8);
    std::memcpy(code + 16, &t, 8);
    std::memcpy(p, code, size);
    return p;
}

// Picks where a stub jumps to. For the five functions that need more than a call count, the comma
// expression saves the real address and yields the Count function; any other name goes straight to
// the real one.
void* Wrapper(const char* name, void* real) {
    const auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
    if (is("BitBlt")) return RealBitBlt = reinterpret_cast<decltype(&BitBlt)>(real), reinterpret_cast<void*>(&CountBitBlt);
    if (is("StretchBlt"))
        return RealStretchBlt = reinterpret_cast<decltype(&StretchBlt)>(real), reinterpret_cast<void*>(&CountStretchBlt);
    if (is("SetDIBitsToDevice"))
        return RealSetDIBitsToDevice = reinterpret_cast<decltype(&SetDIBitsToDevice)>(real),
               reinterpret_cast<void*>(&CountSetDIBitsToDevice);
    if (is("StretchDIBits"))
        return RealStretchDIBits = reinterpret_cast<decltype(&StretchDIBits)>(real), reinterpret_cast<void*>(&CountStretchDIBits);
    if (is("BeginPaint"))
        return RealBeginPaint = reinterpret_cast<decltype(&BeginPaint)>(real), reinterpret_cast<void*>(&CountBeginPaint);
    return real;
}

}  // namespace

// Call this once, on the thread whose windows are to be measured, as both hooks attach to the
// calling thread. A second pass would take the stubs for the real functions, and the Count
// functions would then call themselves without end. Calls made by other modules, or through
// GetProcAddress, bypass this import table and are not counted.
void Install() {
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        const char* dll = reinterpret_cast<const char*>(base + d->Name);
        if (_stricmp(dll, "gdi32.dll") != 0 && _stricmp(dll, "user32.dll") != 0) continue;
        // Loading replaces the entries of FirstThunk with function addresses, while
        // OriginalFirstThunk keeps the names. The two arrays run in parallel, so both pointers
        // must advance together.
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to report. Once the table is full, further imports
            // keep their direct address and go uncounted.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) || CounterCount == int(std::size(Counters))) continue;
            const char* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            TCounter& c = Counters[CounterCount++];
            c.Name = name;
            void* real = reinterpret_cast<void*>(slots->u1.Function);
            void* to = Stub(&c.Calls, Wrapper(name, real));
            DWORD old;
            // The slot may lie in read-only memory after loading, so it is made writable for this
            // one store and then given its old protection back.
            VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONGLONG>(to);
            VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
        }
    }
    SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, GetCurrentThreadId());
    SetWindowsHookExW(WH_GETMESSAGE, QueueHook, nullptr, GetCurrentThreadId());
}

// Marks in a trace of wineserver's requests (WINEDEBUG=+server): an
// open_event request names the event.
static void Mark(const wchar_t* name) {
    if (HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name)) CloseHandle(h);
}

// Starts a measured stretch. Names and CounterCount stay, because the stubs remain in place and go
// on using the same entries.
void Reset() {
    Mark(L"vt-count-start");
    for (int i = 0; i < CounterCount; ++i) Counters[i].Calls = 0;
    PixelsCopied = PixelsToWindows = PaintArea = Paints = Erases = 0;
    PaintsPerWindow.clear();
}

// Averages over the frames since Reset: 300 calls in 60 frames print as 5.00. With frames at zero
// or below the divisor is 1 and the totals appear as they are.
void Print(std::FILE* out, long frames) {
    Mark(L"vt-count-end");
    const double n = frames > 0 ? double(frames) : 1.0;
    std::int64_t calls = 0;
    for (int i = 0; i < CounterCount; ++i) calls += Counters[i].Calls;
    std::fprintf(out, "count_all_calls %.2f\n", double(calls) / n);
    std::fprintf(out, "count_pixels_copied %.0f\n", double(PixelsCopied) / n);
    std::fprintf(out, "count_pixels_to_windows %.0f\n", double(PixelsToWindows) / n);
    std::fprintf(out, "count_paint_area %.0f\n", double(PaintArea) / n);
    std::fprintf(out, "count_paints %.3f\n", double(Paints) / n);
    std::fprintf(out, "count_erases %.3f\n", double(Erases) / n);
    // Not divided by the frames: this is the number of distinct window handles painted since
    // Reset.
    std::fprintf(out, "count_windows_painted %zu\n", PaintsPerWindow.size());
    std::vector<const TCounter*> used;
    for (int i = 0; i < CounterCount; ++i)
        if (Counters[i].Calls) used.push_back(&Counters[i]);
    std::sort(used.begin(), used.end(), [](const TCounter* a, const TCounter* b) { return a->Calls > b->Calls; });
    for (const TCounter* c : used) std::fprintf(out, "count_call %s %.2f\n", c->Name.c_str(), double(c->Calls) / n);
}

}  // namespace gdicount
