// Text measures, as the page's canvas draws them, and the regional decimal
// separator, as the browser's language has it.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Text.h"

#include <algorithm>
#include <unordered_map>

namespace native {

namespace {

// A reading's label measures its text and the text's head on every timer
// event, among few texts: each is measured on the page once. A long run's
// readings are a few thousand texts; past that the oldest go together.
template <class V>
class TMeasured {
public:
    template <class Measure>
    V Get(const std::string& css, const std::string& text, Measure measure) {
        std::string key = css;
        key += '\0';
        key += text;
        auto it = FMap.find(key);
        if (it != FMap.end()) return it->second;
        if (FMap.size() >= Capacity) FMap.clear();
        V v = measure();
        FMap.emplace(std::move(key), v);
        return v;
    }

private:
    static constexpr size_t Capacity = 8192;
    std::unordered_map<std::string, V> FMap;
};

}  // namespace

TTextSize TextExtent(const TFont& font, const std::string& text) {
    static TMeasured<TTextSize> measured;
    const std::string css = CssFont(font);
    // Whole pixels: each character's advance, rounded, as drawn.
    return measured.Get(css, text, [&] {
        return TTextSize{int(js_text_width(css.c_str(), Cp1250ToUtf8(text).c_str())), js_text_height(css.c_str())};
    });
}

std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    static TMeasured<double> measured;
    const std::string css = CssFont(font);
    // One byte is one character in Windows-1250, each at its rounded advance.
    const std::string head = text.substr(0, std::min(index, text.size()));
    return measured.Get(css, head, [&] { return js_text_width(css.c_str(), Cp1250ToUtf8(head).c_str()); });
}

char RegionalDecimalSeparator() {
    const int c = js_decimal_separator();
    return c == ',' ? ',' : '.';
}

}  // namespace native
