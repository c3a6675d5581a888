// Windows-1250 texts, as the framework keeps them, on every platform.
#include "forms/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TLetters {
    const char* Utf8;
    const char* Cp1250;
};

TEST(Text, CzechLettersAndTheDegreeSignRoundTrip) {
    const TLetters cases[] = {
        {"ěščřžýáíéúůďťňó", "\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xFA\xF9\xEF\x9D\xF2\xF3"},
        {"ĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ", "\xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9\xDA\xD9\xCF\x8D\xD2\xD3"},
        {"0 °C", "0 \xB0" "C"},
        {"Vedení tepla", "Veden\xED tepla"},
        {"", ""},
        {"plain ASCII 0-9 ~", "plain ASCII 0-9 ~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1250(c.Utf8), c.Cp1250) << c.Utf8;
        EXPECT_EQ(Cp1250ToUtf8(c.Cp1250), c.Utf8) << c.Utf8;
    }
}

TEST(Text, UnmappableAndBrokenInputBecomesQuestionMarks) {
    const TLetters cases[] = {
        {"日本", "??"},               // no such letters in the code page
        {"Ωmega", "?mega"},
        {"a😀b", "a?b"},              // four-byte sequence, one character
        {"ä€ö", "\xE4\x80\xF6"},      // mapped, for contrast
        {"a\xC4", "a?"},              // cut short at the end
        {"a\xC4" "b", "a?b"},         // lead byte followed by no continuation
        {"\x80x", "?x"},              // stray continuation byte
        {"\xFF", "?"},                // never valid in UTF-8
        {"\xEF\xBF\xBD", "?"},        // the replacement character itself
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1250(c.Utf8), c.Cp1250) << c.Utf8;
}

}  // namespace
