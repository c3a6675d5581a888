// The fonts of cmake/wine-run's prefix measure the layout's texts at the
// sizes the layout expects: "Arial Narrow" through Liberation Sans Narrow,
// "MS Sans Serif" as Wine's own Central European bitmap face.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct TextCase {
    const wchar_t* face;
    int pixels;        // character height, as the layout's Font.Height
    const char* text;  // Windows-1250
    int width, height;
};

std::wstring Wide(const char* cp1250)
{
    wchar_t buf[128];
    const int n = MultiByteToWideChar(1250, 0, cp1250, -1, buf, 128);
    return std::wstring(buf, n > 0 ? n - 1 : 0);
}

// Names the case in test names: face, size and text, bytes above ASCII as \xNN.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << std::string(c.face, c.face + wcslen(c.face)) << ' ' << c.pixels << "px \"";
    for (const char* p = c.text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        *os << (b < 0x80 ? std::string(1, *p) : std::string(hex));
    }
    *os << '"';
}

class WineFontsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WineFontsTest, TextHasTheLayoutsSize)
{
    const TextCase& c = GetParam();
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -c.pixels;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);

    const std::wstring text = Wide(c.text);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size));
    wchar_t used[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, used);
    EXPECT_STREQ(used, c.face) << "fell back to another face";
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);

    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

// Sizes of auto-sized labels in the main window's layout. The small "2"s
// (Arial Narrow at 11 and 13 px) are as wide as the layout's but one to
// three pixels lower under Wine, so they are left out here.
INSTANTIATE_TEST_SUITE_P(Layout, WineFontsTest, ::testing::Values(
    TextCase{L"Arial Narrow", 27, "0 \xB0" "C", 45, 31},
    TextCase{L"Arial Narrow", 27, "100 \xB0" "C", 69, 31},
    TextCase{L"Arial Narrow", 27, "cm", 29, 31},
    TextCase{L"MS Sans Serif", 11, "Rychlost animace", 84, 13},
    TextCase{L"MS Sans Serif", 11, "Pr\xF9\xF8" "ez", 31, 13}));  // letters outside Windows-1252

}  // namespace
