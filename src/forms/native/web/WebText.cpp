// Text measures, as the page's canvas draws them, and the regional decimal
// separator, as the browser's language has it.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace native {

namespace {

// The page places each character at its advance rounded to a whole pixel
// (fonts.js), so a text's width is the sum of its characters' advances. A
// label whose number changes on every timer event measures its text, and
// the text's head, each time: each character's advance and each font's
// height are asked of the page once.
struct TFontMeasures {
    int Height = -1;
    std::array<int, 256> Advance;  // by Windows-1250 byte; -1: not asked yet
    TFontMeasures() { Advance.fill(-1); }
};

TFontMeasures& MeasuresOf(const std::string& css) {
    static std::unordered_map<std::string, TFontMeasures> fonts;
    return fonts[css];
}

int Width(const std::string& css, TFontMeasures& m, std::string_view text) {
    int w = 0;
    for (char c : text) {
        int& a = m.Advance[static_cast<unsigned char>(c)];
        if (a < 0) a = int(js_text_width(css.c_str(), Cp1250ToUtf8(std::string_view(&c, 1)).c_str()));
        w += a;
    }
    return w;
}

}  // namespace

TTextSize TextExtent(const TFont& font, const std::string& text) {
    const std::string css = CssFont(font);
    TFontMeasures& m = MeasuresOf(css);
    if (m.Height < 0) m.Height = js_text_height(css.c_str());
    return TTextSize{Width(css, m, text), m.Height};
}

std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    const std::string css = CssFont(font);
    return Width(css, MeasuresOf(css), std::string_view(text).substr(0, std::min(index, text.size())));
}

char RegionalDecimalSeparator() {
    const int c = js_decimal_separator();
    return c == ',' ? ',' : '.';
}

}  // namespace native
