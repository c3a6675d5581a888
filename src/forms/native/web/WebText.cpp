// Text measures, as the page's canvas draws them, and the regional decimal
// separator, as the browser's language has it.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Text.h"

#include <algorithm>
#include <unordered_map>

namespace native {

TTextSize TextExtent(const TFont& font, const std::string& text) {
    // A reading's label measures its text on every timer event, among few
    // texts: each is measured on the page once.
    static std::unordered_map<std::string, TTextSize> measured;
    const std::string css = CssFont(font);
    std::string key = css;
    key += '\0';
    key += text;
    auto it = measured.find(key);
    if (it != measured.end()) return it->second;
    // Whole pixels: each character's advance, rounded, as drawn.
    const TTextSize size{int(js_text_width(css.c_str(), Cp1250ToUtf8(text).c_str())), js_text_height(css.c_str())};
    measured.emplace(std::move(key), size);
    return size;
}

std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    // One byte is one character in Windows-1250, each at its rounded advance.
    const std::string head = Cp1250ToUtf8(text.substr(0, std::min(index, text.size())));
    return js_text_width(CssFont(font).c_str(), head.c_str());
}

char RegionalDecimalSeparator() {
    const int c = js_decimal_separator();
    return c == ',' ? ',' : '.';
}

}  // namespace native
