// The program's one scale factor, from the monitor's DPI, and what draws
// at it: logical (96-dpi layout) pixels to device pixels and back, fonts at
// the scaled size, texts placed where the layout measured them, pictures
// scaled smoothly.
#include "forms/Application.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"
#include "forms/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace native {
namespace {

int CurrentDpi = USER_DEFAULT_SCREEN_DPI;

// Rounds halfway up, as MulDiv does for positive values, and keeps going
// the same way below zero (a captured pointer left of the window).
int FloorDiv(long long n, long long d) { return int(n >= 0 ? n / d : -((-n + d - 1) / d)); }

// Functions of Windows 8.1 and 10, looked up so that the program still
// starts on Windows 7.
template <class F>
F SystemFunction(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    if (!m) m = LoadLibraryW(module);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int MonitorDpi(HMONITOR monitor) {
    using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = SystemFunction<TGetDpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && y > 0)
        return int(y);
    return SystemDpi();
}

int SampleWidth(HFONT font) {
    static const std::wstring sample = WideFromCp1250(Application->TypicalText());
    HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, sample.c_str(), int(sample.size()), &size);
    SelectObject(dc, old);
    return int(size.cx);
}

struct TScaledFont {
    TFont Font;
    int Dpi;
    HFONT Handle;
    int Ascent, Height;  // of the 1x font, in logical pixels
    int Descent;         // of this one, in device pixels
};

// A font at the current scale. A bitmap-only font (MS Sans Serif) would
// come in another strike of other widths: above scale 1 it is drawn in an
// outline stand-in sized so that a typical text fills the width the bitmap
// font gives it. Its own advances, not the bitmap font's scaled: rounded to
// whole device pixels at 125 % or 150 %, those would space the letters
// unevenly.
const TScaledFont& ScaledFont(const TFont& font) {
    static std::deque<TScaledFont> cache;  // a handful per scale, never freed; stays where it is
    for (const TScaledFont& e : cache)
        if (e.Dpi == CurrentDpi && e.Font == font) return e;
    HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, FontHandle(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    TScaledFont e{font, CurrentDpi, FontHandle(font), int(tm.tmAscent), int(tm.tmHeight), int(tm.tmDescent)};
    if (CurrentDpi != USER_DEFAULT_SCREEN_DPI) {
        const int pixels = MulDiv(font.Height, CurrentDpi, USER_DEFAULT_SCREEN_DPI);
        const bool bitmap = !(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
        if (bitmap) {
            // Windows' outline MS Sans Serif; Wine maps the name to
            // Liberation Sans (Arial's metrics).
            constexpr wchar_t face[] = L"Microsoft Sans Serif";
            HFONT probe = MakeFont(font, pixels, face);
            const int want = MulDiv(SampleWidth(FontHandle(font)), CurrentDpi, USER_DEFAULT_SCREEN_DPI);
            const int have = SampleWidth(probe);
            DeleteObject(probe);
            e.Handle = MakeFont(font, have > 0 ? int(std::lround(double(pixels) * want / have)) : pixels, face);
        } else {
            e.Handle = MakeFont(font, pixels, FaceName(font.Name).c_str());
        }
        SelectObject(dc, e.Handle);
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        e.Descent = int(tm.tmDescent);
    }
    cache.push_back(e);
    return cache.back();
}

struct TScaledPicture {
    const TBitmapData* Picture;
    std::uint64_t Hash;
    int Dpi;
    int Width, Height;
    std::vector<std::uint32_t> Pixels;
};

std::uint64_t HashOf(const TBitmapData& p) {
    std::uint64_t h = 1469598103934665603ull ^ std::uint64_t(p.Width) << 32 ^ std::uint64_t(p.Height);
    for (std::uint32_t v : p.Pixels) h = (h ^ v) * 1099511628211ull;
    return h;
}

// Bilinear, pixel centres on pixel centres: smooth at 125 % as at 300 %.
std::vector<std::uint32_t> Resample(const TBitmapData& p, int w, int h) {
    std::vector<std::uint32_t> out(size_t(w) * size_t(h));
    const double sx = double(p.Width) / w, sy = double(p.Height) / h;
    for (int y = 0; y < h; ++y) {
        const double v = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(p.Height - 1));
        const int y0 = int(v), y1 = std::min(y0 + 1, p.Height - 1);
        const double fy = v - y0;
        for (int x = 0; x < w; ++x) {
            const double u = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(p.Width - 1));
            const int x0 = int(u), x1 = std::min(x0 + 1, p.Width - 1);
            const double fx = u - x0;
            const std::uint32_t a = p.At(x0, y0), b = p.At(x1, y0), c = p.At(x0, y1), d = p.At(x1, y1);
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto ch = [shift](std::uint32_t q) { return double(q >> shift & 0xFF); };
                const double top = ch(a) + (ch(b) - ch(a)) * fx, bottom = ch(c) + (ch(d) - ch(c)) * fx;
                pixel |= std::uint32_t(std::lround(top + (bottom - top) * fy)) << shift;
            }
            out[size_t(y) * size_t(w) + size_t(x)] = pixel;
        }
    }
    return out;
}

}  // namespace

int Dpi() { return CurrentDpi; }
void SetDpi(int dpi) { CurrentDpi = dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI; }

void InitializeDpi() {
    SetDpi(MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));
    // Above 96 dpi the system names MS Sans Serif's large-fonts file, of
    // other widths; the layout is measured in the 96-dpi one.
    if (SystemDpi() != USER_DEFAULT_SCREEN_DPI) {
        wchar_t dir[MAX_PATH];
        const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            for (const wchar_t* file : {L"\\Fonts\\sserife.fon", L"\\Fonts\\sserifee.fon"})
                if (std::wstring path = std::wstring(dir) + file; GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
                    AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
    }
}

int ToDevice(int logical) { return FloorDiv(1LL * logical * CurrentDpi + USER_DEFAULT_SCREEN_DPI / 2, USER_DEFAULT_SCREEN_DPI); }

int ToLogical(int device) {
    // The logical pixel whose device pixels hold `device`.
    int v = FloorDiv(1LL * device * USER_DEFAULT_SCREEN_DPI, CurrentDpi);
    while (ToDevice(v + 1) <= device) ++v;
    while (ToDevice(v) > device) --v;
    return v;
}

RECT ToDevice(const TRect& r) { return RECT{ToDevice(r.Left), ToDevice(r.Top), ToDevice(r.Right), ToDevice(r.Bottom)}; }

TRect LogicalCover(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return TRect{ToLogical(r.left), ToLogical(r.top), ToLogical(r.left), ToLogical(r.top)};
    return TRect{ToLogical(r.left), ToLogical(r.top), ToLogical(r.right - 1) + 1, ToLogical(r.bottom - 1) + 1};
}

HFONT ControlFont(const TFont& font) { return ScaledFont(font).Handle; }

void PaintScaledText(HDC dc, const TFont& font, int x, int y, const std::wstring& text, POINT origin, const RECT& clip) {
    const int n = int(text.size());
    // Where the layout measured each character's end, at 96 dpi.
    std::vector<int> ends(size_t(n), 0);
    SIZE size1{0, 0};
    HDC m = MeasuringDC();
    HGDIOBJ old = SelectObject(m, FontHandle(font));
    GetTextExtentExPointW(m, text.c_str(), n, 0, nullptr, ends.data(), &size1);
    SelectObject(m, old);
    const int left = ToDevice(x), right = ToDevice(x + size1.cx);

    const TScaledFont& f = ScaledFont(font);
    old = SelectObject(dc, f.Handle);
    std::vector<int> at(size_t(n), 0);  // each character's end, device pixels from `left`
    SIZE natural{0, 0};  // Wine wants it even when the extents are enough
    GetTextExtentExPointW(dc, text.c_str(), n, 0, nullptr, at.data(), &natural);
    // A font keeps its own spacing unless that is wider than the layout's
    // box; then each character goes where the layout measured it.
    const bool placed = n > 0 && at[size_t(n - 1)] > right - left;
    if (placed)
        for (int i = 0; i < n; ++i) at[size_t(i)] = ToDevice(x + ends[size_t(i)]) - left;
    std::vector<INT> dx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) dx[size_t(i)] = at[size_t(i)] - (i ? at[size_t(i - 1)] : 0);
    // A last glyph wider than the bitmap one it stands for moves back into
    // the box rather than lose its edge.
    int start = left;
    ABC abc{};
    if (n > 0 && GetCharABCWidthsW(dc, text.back(), text.back(), &abc)) {
        const int lastStart = n > 1 ? at[size_t(n - 2)] : 0;
        const int overflow = left + lastStart + abc.abcA + int(abc.abcB) - right;
        if (overflow > 0) {
            if (n > 1) dx[size_t(n - 2)] -= std::min(overflow, dx[size_t(n - 2)]);
            else start -= overflow;
        }
    }
    // On the 1x baseline, scaled, unless a longer descender would leave the box.
    const int baseline = std::min(ToDevice(y + f.Ascent), ToDevice(y + f.Height) - f.Descent);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    ExtTextOutW(dc, start - origin.x, baseline - origin.y, ETO_CLIPPED, &clip, text.c_str(), UINT(n), dx.data());
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SelectObject(dc, old);
}

void DrawScaledPicture(HDC dc, int x, int y, const TBitmapData& picture, const TRect& source, POINT origin) {
    static std::vector<TScaledPicture> cache;  // the program shows a few small pictures
    // The drawing made for this scale or the next above it, resampled to
    // the device size unless it is that size already.
    const TBitmapData& drawn = *PictureForScale(picture, double(CurrentDpi) / USER_DEFAULT_SCREEN_DPI).Bitmap;
    const std::uint64_t hash = HashOf(drawn);
    auto it = std::find_if(cache.begin(), cache.end(), [&](const TScaledPicture& e) {
        return e.Picture == &drawn && e.Hash == hash && e.Dpi == CurrentDpi;
    });
    if (it == cache.end()) {
        const int w = std::max(1, MulDiv(picture.Width, CurrentDpi, USER_DEFAULT_SCREEN_DPI));
        const int h = std::max(1, MulDiv(picture.Height, CurrentDpi, USER_DEFAULT_SCREEN_DPI));
        if (cache.size() >= 16) cache.erase(cache.begin());
        cache.push_back({&drawn, hash, CurrentDpi, w, h,
                         w == drawn.Width && h == drawn.Height ? drawn.Pixels : Resample(drawn, w, h)});
        it = cache.end() - 1;
    }
    // The part of the scaled picture under the device pixels of `source`.
    const int left = ToDevice(x), top = ToDevice(y);
    const int right = ToDevice(x + source.Width()), bottom = ToDevice(y + source.Height());
    const int imageLeft = ToDevice(x - source.Left), imageTop = ToDevice(y - source.Top);
    const int srcLeft = std::clamp(left - imageLeft, 0, it->Width), srcTop = std::clamp(top - imageTop, 0, it->Height);
    const int w = std::min(right - left, it->Width - srcLeft), h = std::min(bottom - top, it->Height - srcTop);
    if (w <= 0 || h <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = it->Width;
    info.bmiHeader.biHeight = -it->Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left - origin.x, top - origin.y, DWORD(w), DWORD(h), srcLeft, it->Height - (srcTop + h), 0,
                      UINT(it->Height), it->Pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace native
