// The Windows backend's scale: logical (layout) pixels to device pixels and
// back, and texts drawn at a scale inside the box the layout measured.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// As the program starts: before any font is used (the system keeps the
// face it first finds for a name), then at scale 1 unless a test says.
const bool Started = [] {
    native::InitializeDpi();
    native::SetDpi(USER_DEFAULT_SCREEN_DPI);
    return true;
}();

struct ScaleGuard {
    explicit ScaleGuard(int dpi) { native::SetDpi(dpi); }
    ~ScaleGuard() { native::SetDpi(USER_DEFAULT_SCREEN_DPI); }
};

class DpiMappingTest : public ::testing::TestWithParam<int> {};

TEST_P(DpiMappingTest, EveryDevicePixelBelongsToTheLogicalPixelThatCoversIt)
{
    const int dpi = GetParam();
    ScaleGuard scale(dpi);
    EXPECT_EQ(native::ToDevice(800), 800 * dpi / 96);
    EXPECT_EQ(native::ToDevice(450), (450 * dpi + 48) / 96);  // 562.5 at 120 dpi: rounded up
    // Negative: a captured pointer left of or above the window.
    for (int v = -40; v <= 900; ++v) {
        const int first = native::ToDevice(v), next = native::ToDevice(v + 1);
        ASSERT_GT(next, first) << "logical " << v << " has no device pixel";
        for (int d = first; d < next; ++d) ASSERT_EQ(native::ToLogical(d), v) << "device " << d;
    }
    // A repaint of any device rectangle paints whole logical pixels over it.
    for (const RECT r : {RECT{0, 0, 1, 1}, RECT{117, 301, 1006, 303}, RECT{-3, 5, 7, 9}}) {
        const RECT cover = native::ToDevice(native::LogicalCover(r));
        EXPECT_TRUE(cover.left <= r.left && cover.top <= r.top && cover.right >= r.right && cover.bottom >= r.bottom)
            << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DpiMappingTest, ::testing::Values(96, 120, 144, 192, 288));

TEST(DpiMappingTest, At96DpiNothingMoves)
{
    for (int v : {-7, 0, 1, 79, 670, 800}) {
        EXPECT_EQ(native::ToDevice(v), v);
        EXPECT_EQ(native::ToLogical(v), v);
    }
    EXPECT_EQ(native::ControlFont(TFont{"MS Sans Serif", 11}), native::FontHandle(TFont{"MS Sans Serif", 11}));
}

// A form without a stored layout.
class TBareForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TBareForm"; }
    void AfterConstruction() override {}
};

HWND WindowOfClass(const wchar_t* name) {
    struct Search {
        const wchar_t* Name;
        HWND Found;
    } search{name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t cls[64];
        if (GetClassNameW(w, cls, 64) && lstrcmpW(cls, s->Name) == 0) s->Found = w;
        return !s->Found;
    }, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The main window moved to a monitor of another DPI: the system suggests
// its new rectangle; every control takes the new scale. (Windows need a
// display: CMake runs this one under xvfb-run.)
TEST(DpiChangeTest, TheMainFormsNewMonitorRescalesItsControls)
{
    Application->Initialize();
    native::SetDpi(USER_DEFAULT_SCREEN_DPI);
    TBareForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(0, 0, 200, 100);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 20, 75, 25);
    HWND hwnd = WindowOfClass(native::WindowClassName(L"Form").c_str());
    ASSERT_NE(hwnd, nullptr);
    HWND child = GetWindow(hwnd, GW_CHILD);
    ASSERT_NE(child, nullptr);
    auto childRect = [&] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    auto windowRect = [&] {
        RECT r;
        GetWindowRect(hwnd, &r);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    const HFONT font1x = native::FontHandle(button->Font());
    EXPECT_EQ(HFONT(SendMessageW(child, WM_GETFONT, 0, 0)), font1x);

    RECT suggested{300, 200, 700, 400};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(native::Dpi(), 192);
    EXPECT_EQ(windowRect(), (std::vector<LONG>{300, 200, 700, 400}));
    EXPECT_EQ(childRect(), (std::vector<LONG>{20, 40, 170, 90}));
    const HFONT font2x = HFONT(SendMessageW(child, WM_GETFONT, 0, 0));
    EXPECT_NE(font2x, font1x);
    EXPECT_EQ(font2x, native::ControlFont(button->Font()));

    suggested = RECT{300, 200, 500, 300};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(native::Dpi(), 96);
    EXPECT_EQ(windowRect(), (std::vector<LONG>{300, 200, 500, 300}));
    EXPECT_EQ(childRect(), (std::vector<LONG>{10, 20, 85, 45}));
    EXPECT_EQ(HFONT(SendMessageW(child, WM_GETFONT, 0, 0)), font1x);

    Application->ForgetMainForm();
    delete form;
}

// Above 96 dpi the system names another MS Sans Serif, of other widths: the
// layout must still be measured in the 96-dpi one. (Meaningful when run at
// another DPI: CMake runs this test at 192 too.)
TEST(DpiMeasureTest, TheLayoutIsMeasuredAsAt96DpiWhateverTheDisplay)
{
    ASSERT_TRUE(Started);
    struct {
        TFont font;
        const char* text;
        int width, height;
    } const cases[] = {
        {{"MS Sans Serif", 11}, "Rychlost animace", 84, 13},
        {{"MS Sans Serif", 11}, "Pr\xF9\xF8" "ez", 31, 13},
        {{"Arial Narrow", 27}, "100 \xB0" "C", 69, 31},
    };
    for (const auto& c : cases) {
        const native::TTextSize size = native::TextExtent(c.font, c.text);
        EXPECT_EQ(size.Width, c.width) << c.text;
        EXPECT_EQ(size.Height, c.height) << c.text;
    }
}

struct ScaledText {
    const char* face;
    int pixels;
    const char* text;  // Windows-1250
    int dpi;
};

void PrintTo(const ScaledText& c, std::ostream* os) { *os << c.face << ' ' << c.pixels << "px at " << c.dpi << " dpi"; }

class ScaledTextTest : public ::testing::TestWithParam<ScaledText> {};

// The ink of `text` drawn at (x, y) with `clip` (device pixels) on white:
// its bounding box, and the pixels themselves.
struct Ink {
    RECT Box{1 << 30, 1 << 30, -1, -1};
    std::vector<DWORD> Pixels;
};
Ink Draw(const TFont& font, int x, int y, const std::string& text, const RECT& clip, int w, int h)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    native::PaintScaledText(dc, font, x, y, native::WideFromCp1250(text), POINT{0, 0}, clip);
    GdiFlush();
    Ink ink;
    const auto* p = static_cast<const DWORD*>(bits);
    ink.Pixels.assign(p, p + size_t(w) * size_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if ((p[j * w + i] & 0xFFFFFF) != 0xFFFFFF) {
                ink.Box = {std::min(ink.Box.left, LONG(i)), std::min(ink.Box.top, LONG(j)),
                           std::max(ink.Box.right, LONG(i + 1)), std::max(ink.Box.bottom, LONG(j + 1))};
            }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ink;
}

TEST_P(ScaledTextTest, FillsTheLayoutsBoxScaledAndIsNotClippedByIt)
{
    const ScaledText& c = GetParam();
    const TFont font{c.face, c.pixels};
    const native::TTextSize size = native::TextExtent(font, c.text);  // at 96 dpi, as the layout measures
    ScaleGuard scale(c.dpi);
    const int x = 10, y = 10;
    const RECT box = native::ToDevice(TRect::Bounds(x, y, size.Width, size.Height));
    const int w = box.right + 40, h = box.bottom + 40;
    const Ink free = Draw(font, x, y, c.text, RECT{0, 0, w, h}, w, h);
    const Ink clipped = Draw(font, x, y, c.text, box, w, h);
    EXPECT_TRUE(free.Pixels == clipped.Pixels) << "the layout's box cuts the text off";
    EXPECT_GE(free.Box.left, box.left);
    EXPECT_LE(free.Box.right, box.right);
    // Not squeezed nor spread: the ink ends where the 1x text's ends, scaled,
    // within a 1x pixel or two of side bearing.
    EXPECT_GE(free.Box.right, box.right - native::ToDevice(3));
}

INSTANTIATE_TEST_SUITE_P(Layout, ScaledTextTest, ::testing::Values(
    ScaledText{"MS Sans Serif", 11, "Rychlost animace", 120},
    ScaledText{"MS Sans Serif", 11, "Rychlost animace", 144},
    ScaledText{"MS Sans Serif", 11, "Rychlost animace", 192},
    ScaledText{"MS Sans Serif", 11, "Rychlost animace", 288},
    ScaledText{"MS Sans Serif", 11, "Pr\xF9\xF8" "ez", 144},
    ScaledText{"MS Sans Serif", 11, "10.00 cm", 192},
    ScaledText{"Arial Narrow", 27, "100 \xB0" "C", 120},
    ScaledText{"Arial Narrow", 27, "100 \xB0" "C", 144},
    ScaledText{"Arial Narrow", 27, "30,00 s", 192},
    ScaledText{"Arial Narrow", 27, "10,00 cm", 288}));

}  // namespace
