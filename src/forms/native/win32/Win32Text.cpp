// Texts, colours and fonts for GDI.
#include "forms/native/Native.h"
#include "forms/native/NativeResources.h"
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

namespace {
// A face the system may lack and the font the program may carry in its
// place (resource type "TRUETYPE"): "Arial Narrow" comes with office
// suites, not with Windows; Liberation Sans Narrow has its metrics.
struct TStandIn {
    const wchar_t* Face;
    const wchar_t* Family;  // the carried font's family name
    const char* Resource;
    enum { Unknown, System, Carried, Neither } State = Unknown;
};
TStandIn StandIns[] = {{L"Arial Narrow", L"Liberation Sans Narrow", "LiberationSansNarrow"}};

// Whether the font mapper gives `face` itself rather than another.
bool SystemHasFace(const wchar_t* face) {
    HFONT probe = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, probe);
    wchar_t used[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, used);
    SelectObject(dc, old);
    DeleteObject(probe);
    return _wcsicmp(used, face) == 0;
}
}  // namespace

std::wstring FaceName(const std::string& name) {
    std::wstring face = WideFromCp1250(name);
    for (TStandIn& s : StandIns) {
        if (_wcsicmp(face.c_str(), s.Face) != 0) continue;
        if (s.State == TStandIn::Unknown) {
            s.State = TStandIn::Neither;
            if (SystemHasFace(s.Face)) {
                s.State = TStandIn::System;
            } else if (const auto data = FindEmbeddedResource("TRUETYPE", s.Resource)) {
                // For this process alone: nothing is installed, nothing
                // outlives the program.
                DWORD fonts = 0;
                if (AddFontMemResourceEx(const_cast<unsigned char*>(data->data()), DWORD(data->size()), nullptr, &fonts) && fonts > 0)
                    s.State = TStandIn::Carried;
            }
        }
        if (s.State == TStandIn::Carried) return s.Family;
        break;
    }
    return face;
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
    HFONT h = MakeFont(font, font.Height, FaceName(font.Name).c_str());
    cache.push_back({font, h});
    return h;
}

namespace {
// The measuring DC with `font` in it. The font stays selected: readings are
// measured on every change, mostly in the font measured last. Whoever
// selects another font there puts the one before back.
HDC MeasuringDCWith(HFONT font) {
    static HFONT current = nullptr;
    HDC dc = MeasuringDC();
    if (font != current) {
        SelectObject(dc, font);
        current = font;
    }
    return dc;
}
}  // namespace

TTextSize TextExtent(const TFont& font, const std::string& text) {
    struct THeight {
        TFont Font;
        int Height;
    };
    static std::vector<THeight> heights;  // a handful of fonts
    const HFONT handle = FontHandle(font);
    HDC dc = MeasuringDCWith(handle);
    auto it = std::find_if(heights.begin(), heights.end(), [&](const THeight& h) { return h.Font == font; });
    if (it == heights.end()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        it = heights.insert(heights.end(), {font, int(tm.tmHeight)});
    }
    SIZE size{0, 0};
    const std::wstring wide = WideFromCp1250(text);
    if (!wide.empty()) GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    return {int(size.cx), it->Height};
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
    SIZE size{0, 0};
    if (!GetTextExtentPoint32W(MeasuringDCWith(FontHandle(font)), wide.c_str(), int(wide.size()), &size)) return std::nullopt;
    return double(size.cx);
}

}  // namespace native
