// Texts, colours and fonts for GDI.
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace native {

namespace {
std::wstring Wide(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}
}  // namespace

HDC MeasuringDC() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

HFONT MakeFont(const TFont& font, int pixels, const wchar_t* face) {
    // A negative height asks for the em height in pixels; a face the
    // system lacks is chosen by its font mapper.
    return CreateFontW(-pixels, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

std::wstring WideFromCp1250(const std::string& text) { return Wide(1250, text); }
std::wstring WideFromUtf8(const std::string& text) { return Wide(CP_UTF8, text); }

COLORREF ToColorRef(TColor c) {
    const TColor rgb = ColorToRGB(c);  // already 0x00BBGGRR
    return COLORREF(rgb & 0xFFFFFF);
}

HFONT FontHandle(const TFont& font) {
    struct TEntry {
        TFont Font;
        HFONT Handle;
    };
    static std::vector<TEntry> cache;  // a handful of fonts, never freed
    for (const TEntry& e : cache)
        if (e.Font == font) return e.Handle;
    HFONT h = MakeFont(font, font.Height, WideFromCp1250(font.Name).c_str());
    cache.push_back({font, h});
    return h;
}

TTextSize TextExtent(const TFont& font, const std::string& text) {
    HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, FontHandle(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{0, 0};
    const std::wstring wide = WideFromCp1250(text);
    if (!wide.empty()) GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, old);
    return {int(size.cx), int(tm.tmHeight)};
}

std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    index = std::min(index, text.size());
    if (index == 0) return 0.0;
    // Above scale 1 a text keeps its scaled font's own spacing where it
    // fits, so the 96-dpi measure does not say where a byte lands.
    if (Dpi() != USER_DEFAULT_SCREEN_DPI) return std::nullopt;
    // GDI draws without pair kerning: a byte starts where the text before
    // it ends. One code unit per byte of Windows-1250.
    const std::wstring wide = WideFromCp1250(text.substr(0, index));
    if (wide.size() != index) return std::nullopt;
    HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, FontHandle(font));
    SIZE size{0, 0};
    const BOOL ok = GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, old);
    if (!ok) return std::nullopt;
    return double(size.cx);
}

}  // namespace native
