// The framework's canvas on a page's canvas: colours and fonts as CSS,
// pictures kept by the page once each.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/PictureScale.h"
#include "forms/Text.h"

#include <cstdint>
#include <cstdio>

namespace native {

std::string Css(TColor c) {
    const TColor rgb = ColorToRGB(c);
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", unsigned(rgb & 0xFF), unsigned(rgb >> 8 & 0xFF), unsigned(rgb >> 16 & 0xFF));
    return s;
}

std::string CssFont(const TFont& f) {
    const char* family = f.Name == "Arial Narrow" ? "\"VT Arial Narrow\"" : "\"VT MS Sans Serif\"";
    return std::string(f.Bold ? "bold " : "") + std::to_string(f.Height) + "px " + family;
}

void TWebCanvas::FillRect(const TRect& r, TColor color) {
    js_fill_rect(r.Left, r.Top, r.Width(), r.Height(), Css(color).c_str());
}

void TWebCanvas::PaintText(const TFont& font, int x, int y, const std::string& text, const TRect& area, const TRect& clip) {
    // Only the glyphs that reach the area are drawn (a reading's changed
    // digits), clipped to it.
    const TRect within = area.Intersect(clip);
    if (within.Empty()) return;
    js_text(CssFont(font).c_str(), Css(font.Color).c_str(), x, y, Cp1250ToUtf8(text).c_str(), within.Left, within.Top,
            within.Width(), within.Height());
}

int TWebCanvas::TextWidth(const TFont& font, const std::string& text) { return TextExtent(font, text).Width; }

void TWebCanvas::Draw(int x, int y, const TBitmapData& picture, const TRect& source) {
    if (picture.Empty()) return;
    // The drawing made for the page's scale or the next above it; the page
    // scales it to the device pixels.
    const TPictureChoice drawn = PictureForScale(picture, js_scale());
    const TBitmapData& b = *drawn.Bitmap;
    // The page keeps each picture once, by its contents.
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t p : b.Pixels) hash = (hash ^ p) * 16777619u;
    const std::string key = std::to_string(b.Width) + "x" + std::to_string(b.Height) + ":" + std::to_string(hash);
    js_draw(key.c_str(), b.Width, b.Height, b.Pixels.data(), x, y, source.Left, source.Top, source.Width(),
            source.Height(), drawn.Scale);
}

}  // namespace native
