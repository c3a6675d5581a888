// Owners, parents and setters: who frees whom, what survives whom, and
// setters that leave a value alone when it is already there.
#include "forms/Application.h"
#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Resources.h"
#include "forms/Shape.h"
#include "forms/Text.h"
#include "forms/TrackBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <QSlider>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

QWidget* NativeWidgetOf(const TControl* control);
QImage GrabControl(const TControl* control);

namespace {

// A plain form with no layout of its own, for controls built in code.
class TBareForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TBareForm"; }
};

class ParentTest : public ::testing::Test {
protected:
    std::unique_ptr<TBareForm> form = std::make_unique<TBareForm>(nullptr);
};

TEST_F(ParentTest, ControlOutlivesItsParent) {
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 100, 80);
    auto* label = new TLabel(form.get());
    label->SetName("Label");
    label->SetParent(box);
    label->SetBounds(5, 15, 30, 13);
    ASSERT_NE(label->NativeControl(), nullptr);
    ASSERT_EQ(box->ControlCount(), 1);

    delete box;
    EXPECT_EQ(label->Parent(), nullptr);
    EXPECT_EQ(label->NativeControl(), nullptr);
    EXPECT_EQ(form->ControlCount(), 0);
    // Still owned, still usable.
    EXPECT_EQ(form->FindComponent("Label"), label);
    label->SetCaption("bez rodi\xE8" "e");
    label->SetBounds(1, 2, 3, 4);
    // And it can be given a new parent, which makes it visible again.
    label->SetParent(form.get());
    EXPECT_NE(label->NativeControl(), nullptr);
    EXPECT_NE(NativeWidgetOf(label), nullptr);
    delete label;
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(ParentTest, NestedWindowedChildOutlivesItsParent) {
    // Owner and parent differ: the box belongs to one owner, its contents to another.
    auto* other = new TComponent(nullptr);
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 200, 200);
    auto* inner = new TGroupBox(other);
    inner->SetParent(box);
    inner->SetBounds(10, 10, 100, 100);
    auto* label = new TLabel(other);
    label->SetParent(inner);
    label->SetBounds(5, 5, 10, 10);
    delete box;
    EXPECT_EQ(inner->Parent(), nullptr);
    EXPECT_EQ(label->Parent(), inner);
    label->SetCaption("x");  // its widget went with the box's; must not be touched
    delete other;
}

TEST_F(ParentTest, ReparentingMovesBetweenControlLists) {
    auto* a = new TGroupBox(form.get());
    auto* b = new TGroupBox(form.get());
    a->SetParent(form.get());
    b->SetParent(form.get());
    b->SetBounds(50, 0, 40, 40);
    auto* label = new TLabel(form.get());
    label->SetBounds(1, 1, 5, 5);
    label->SetParent(a);
    label->SetParent(b);
    EXPECT_EQ(a->ControlCount(), 0);
    ASSERT_EQ(b->ControlCount(), 1);
    EXPECT_EQ(NativeWidgetOf(label)->parentWidget(), NativeWidgetOf(b));
    label->SetParent(nullptr);
    EXPECT_EQ(b->ControlCount(), 0);
    EXPECT_EQ(label->NativeControl(), nullptr);
    EXPECT_THROW(a->SetParent(a), Exception);
}

// A windowed control moved to another parent takes its children along, on
// screen too: dropping the box's widget drops its children's, so theirs
// must be made anew with it.
TEST_F(ParentTest, ReparentedBoxKeepsItsChildrenDrawn) {
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 100, 80);
    auto* label = new TLabel(form.get());
    label->SetParent(box);
    label->SetBounds(5, 15, 30, 13);
    ASSERT_NE(NativeWidgetOf(label), nullptr);
    box->SetParent(nullptr);
    box->SetParent(form.get());
    EXPECT_EQ(label->Parent(), box);
    EXPECT_NE(NativeWidgetOf(label), nullptr);
}

TEST_F(ParentTest, ControlFreedLeavesItsParent) {
    auto* first = new TLabel(form.get());
    auto* second = new TLabel(form.get());
    first->SetParent(form.get());
    second->SetParent(form.get());
    delete first;
    ASSERT_EQ(form->ControlCount(), 1);
    EXPECT_EQ(form->Controls(0), second);
}

TEST_F(ParentTest, ChildrenFollowTheParentFontUntilGivenTheirOwn) {
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    auto* follower = new TLabel(form.get());
    follower->SetParent(box);
    auto* own = new TLabel(form.get());
    own->SetParent(box);
    own->SetFont(TFont{"Arial Narrow", 27, clWindowText, false});
    box->SetFont(TFont{"MS Sans Serif", 13, clRed, true});
    EXPECT_EQ(follower->Font(), box->Font());
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(own->Font().Height, 27);
    EXPECT_FALSE(own->ParentFont());
}

TEST_F(ParentTest, ColourComesFromTheParentWhileParentColorIsSet) {
    auto* box = new TGroupBox(form.get());
    box->SetParent(form.get());
    auto* label = new TLabel(form.get());
    label->SetParent(box);
    form->SetColor(RGBToColor(1, 2, 3));
    EXPECT_EQ(label->EffectiveColor(), RGBToColor(1, 2, 3));
    box->SetColor(clWhite);
    EXPECT_EQ(label->EffectiveColor(), clWhite);
    label->SetColor(clRed);
    EXPECT_EQ(label->EffectiveColor(), clRed);
}

// ---- Setters ----------------------------------------------------------------

// A label that counts how often it sizes itself.
class TSizeCountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    void AdjustSize() override {
        ++Adjusts;
        TLabel::AdjustSize();
    }
    int Adjusts = 0;
};

TEST_F(ParentTest, SameCaptionDoesNotResizeAgain) {
    auto* label = new TSizeCountingLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption("Rychlost");
    label->Loaded();  // as the layout reader ends loading
    const int width = label->Width();
    ASSERT_GT(width, 0);
    label->Adjusts = 0;

    label->SetWidth(500);  // someone widened it by hand
    label->SetCaption("Rychlost");
    EXPECT_EQ(label->Adjusts, 0);
    EXPECT_EQ(label->Width(), 500);
    label->SetFont(label->Font());
    EXPECT_EQ(label->Adjusts, 0);

    label->SetCaption("Rychlost animace");
    EXPECT_EQ(label->Adjusts, 1);
    EXPECT_GT(label->Width(), width);
    EXPECT_LT(label->Width(), 500);

    label->SetAutoSize(false);
    label->SetCaption("R");
    EXPECT_EQ(label->Adjusts, 1);
}

// A label made in code, not read from a layout, sizes itself to its text as
// soon as it is given one; only a layout being read holds sizing back.
TEST_F(ParentTest, LabelCreatedInCodeSizesItself) {
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption("Rychlost animace");
    EXPECT_GT(label->Width(), 0);
    EXPECT_GT(label->Height(), 0);
}

TEST_F(ParentTest, SamePictureDoesNotResizeAgain) {
    static const unsigned char bmp[] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // one 24-bit pixel
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0};
    RegisterResource("PICTURE", "one-pixel.bmp", bmp);
    TPicture picture;
    picture.LoadFromResource("one-pixel.bmp");

    auto* image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetAutoSize(true);
    image->Loaded();
    image->SetPicture(picture);
    EXPECT_EQ(image->Width(), 1);
    EXPECT_EQ(image->Height(), 1);
    image->SetBounds(0, 0, 20, 20);
    image->SetPicture(picture);  // the same picture: nothing to do
    EXPECT_EQ(image->Width(), 20);
    TPicture copy;
    copy.Assign(picture);
    image->SetPicture(copy);  // a copy shares the decoded picture
    EXPECT_EQ(image->Width(), 20);
}

// A 24-bit BMP of one colour.
std::vector<unsigned char> SolidBmp(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    const int row = (width * 3 + 3) & ~3;
    const auto pixels = std::uint32_t(row * height);
    std::vector<unsigned char> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    for (std::uint32_t v : {54 + pixels, 0u, 54u, 40u, std::uint32_t(width), std::uint32_t(height)}) put(v, 4);
    put(1, 2);
    put(24, 2);
    for (std::uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u}) put(v, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row; ++x) {
            const int channel = x % 3;
            out.push_back(x >= width * 3 ? 0 : channel == 0 ? b : channel == 1 ? g : r);
        }
    return out;
}

// The widget draws the picture the image holds now, also when the previous
// one was freed and the new one was decoded into memory it used: a cache
// keyed by the bare address would draw freed pixels at the old size.
TEST_F(ParentTest, ImageDrawsItsCurrentPicture) {
    static const std::vector<unsigned char> red = SolidBmp(3, 3, 255, 0, 0);
    static const std::vector<unsigned char> blue = SolidBmp(6, 6, 0, 0, 255);
    RegisterResource("PICTURE", "red-3.bmp", red);
    RegisterResource("PICTURE", "blue-6.bmp", blue);
    form->SetBounds(0, 0, 20, 20);
    auto* image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetBounds(0, 0, 6, 6);
    // Use up the allocator's free blocks of a picture's size, so that the
    // next one freed is the next one handed out; and try several rounds.
    std::vector<std::shared_ptr<const TBitmapData>> drain;
    drain.reserve(256);
    for (int i = 0; i < 256; ++i) drain.push_back(std::make_shared<const TBitmapData>());
    for (int round = 0; round < 16; ++round) {
        const bool big = round % 2 == 1;
        TPicture next;
        image->SetPicture(TPicture());  // the image was the old picture's only holder
        next.LoadFromResource(big ? "blue-6.bmp" : "red-3.bmp");
        image->SetPicture(next);
        const QImage shot = GrabControl(image);
        const QColor colour = big ? QColor(0, 0, 255) : QColor(255, 0, 0);
        EXPECT_EQ(shot.pixelColor(1, 1), colour) << "round " << round;
        if (big) {
            EXPECT_EQ(shot.pixelColor(5, 5), colour) << "round " << round;
        }
    }
}

// A transparent label shows what lies beneath it: the form's colour, or a
// control made before it, whichever of the two moved.
TEST_F(ParentTest, TransparentLabelNeverCoversWhatLiesBeneath) {
    form->SetBounds(0, 0, 80, 60);
    auto* shape = new TShape(form.get());
    shape->SetParent(form.get());
    shape->SetBrushColor(clRed);
    shape->SetPenColor(clRed);
    shape->SetBounds(0, 0, 20, 20);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetCaption("");
    label->SetBounds(10, 10, 30, 30);
    QWidget* w = NativeWidgetOf(form.get());
    ASSERT_NE(w, nullptr);
    const QColor red(255, 0, 0), face = QColor::fromRgb(240, 240, 240);
    auto at = [&](int x, int y) { return w->grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(at(15, 15), red) << "shape created before the label";
    shape->SetBounds(50, 0, 20, 20);
    EXPECT_EQ(at(15, 15), face) << "shape moved away";
    shape->SetBounds(5, 5, 20, 20);
    EXPECT_EQ(at(15, 15), red) << "shape moved back beneath";
    label->SetBounds(40, 30, 30, 30);
    shape->SetBounds(35, 25, 20, 20);
    EXPECT_EQ(at(45, 35), red) << "both moved";
    shape->SetVisible(false);
    EXPECT_EQ(at(45, 35), face) << "shape hidden";
    shape->SetVisible(true);
    EXPECT_EQ(at(45, 35), red) << "shape shown again";
}

// A label's text ends at its rectangle, however long the caption.
TEST_F(ParentTest, CaptionIsCutAtTheLabelsEdge) {
    form->SetBounds(0, 0, 200, 60);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetFont({"Arial Narrow", 27, clWindowText, false});
    label->SetBounds(10, 10, 25, 40);
    QWidget* w = NativeWidgetOf(form.get());
    ASSERT_NE(w, nullptr);
    const QColor face = QColor::fromRgb(240, 240, 240);
    for (const char* caption : {"WWWWWW", "100 \xB0" "C", "\x80\x84 \xA7 ffi"}) {
        label->SetCaption(caption);
        const QImage shot = w->grab().toImage();
        int inside = 0, outside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                if (shot.pixelColor(x, y) == face) continue;
                (QRect(10, 10, 25, 40).contains(x, y) ? inside : outside)++;
            }
        EXPECT_GT(inside, 0) << caption;
        EXPECT_EQ(outside, 0) << caption;
    }
}

// Labels lay out their captions their own quick way where they can; what
// they draw must be exactly what Qt's full text layout draws, kerned pairs,
// accents and fallbacks included.
TEST_F(ParentTest, LabelDrawsCaptionsAsTheFullTextLayoutDoes) {
    std::vector<std::string> captions = {
        "100 \xB0" "C", "0 s", "11,11 s", "1.11 s", "AV To Wa V, T.", "ff fi fl ffi", "x", "1", "-",
        "Veden\xED tepla ty\xE8" "emi r\xF9zn\xE9ho pr\xF9\xF8" "ezu", "Pr\xF9\xF8" "ez", "cm", "\x80 \x84\x93\x94 \xA7",
        "a  b", " lead", "trail ", "\xB0\xB0", "10,00 cm"};
    for (int t = 0; t <= 3000; t += 7) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d,%02d s", t / 100, t % 100);
        captions.push_back(buf);
        std::snprintf(buf, sizeof buf, "%d.%02d \xB0" "C", t / 30, t % 100);
        captions.push_back(buf);
    }
    const TFont fonts[] = {{"Arial Narrow", 27, clWindowText, false}, {"Arial Narrow", 13, clWindowText, false},
                           {"Arial Narrow", 11, clWindowText, false}, {"MS Sans Serif", 11, clWindowText, false},
                           {"MS Sans Serif", 16, clWindowText, true}};
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    QWidget* w = NativeWidgetOf(label);  // holds the font as Qt resolved it
    ASSERT_NE(w, nullptr);
    int mismatches = 0;
    for (const TFont& font : fonts) {
        label->SetFont(font);
        for (const std::string& caption : captions) {
            label->SetCaption(caption);
            const QImage drawn = GrabControl(label).convertToFormat(QImage::Format_RGB32);
            QImage expected(drawn.size(), QImage::Format_RGB32);
            expected.fill(QColor::fromRgb(240, 240, 240));
            QPainter p(&expected);
            QStaticText text(QString::fromStdString(Cp1250ToUtf8(caption)));
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), w->font());
            p.setFont(w->font());
            p.setPen(Qt::black);
            p.drawStaticText(0, 0, text);
            p.end();
            if (drawn != expected && ++mismatches <= 5)
                ADD_FAILURE() << font.Name << " " << font.Height << (font.Bold ? " bold" : "") << ": \""
                              << Cp1250ToUtf8(caption) << "\" drawn differently";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A label repaints only the glyphs of its caption that changed; what is on
// screen afterwards must be what a full repaint draws. Captions grow and
// shrink, kern, move when right-justified, and leave the quick layout.
TEST_F(ParentTest, CaptionChangesLeaveTheScreenAsAFullRepaintWould) {
    form->SetBounds(0, 0, 300, 80);
    auto* left = new TLabel(form.get());
    left->SetParent(form.get());
    left->SetTransparent(true);
    left->SetBounds(4, 4, 10, 10);
    auto* right = new TLabel(form.get());
    right->SetParent(form.get());
    right->SetAutoSize(false);
    right->SetAlignment(TAlignment::taRightJustify);
    right->SetBounds(150, 40, 140, 34);
    for (TLabel* l : {left, right}) l->SetFont({"Arial Narrow", 27, clWindowText, false});
    left->SetCaption("0 s");
    form->Show();
    QWidget* window = NativeWidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    settle();
    std::vector<std::string> captions;
    for (int t : {1, 2, 9, 10, 11, 99, 100, 101, 111, 199, 999, 1000, 1011, 1111, 1112, 2000, 3000, 5})
        captions.push_back(std::to_string(t / 100) + "," + std::to_string(t % 100 / 10) + std::to_string(t % 10) + " s");
    captions.insert(captions.end(), {"100 \xB0" "C", "ffi", "ff 11", "11", "", "7", "AV", "VA", "1,11 s"});
    int mismatches = 0;
    for (const std::string& caption : captions) {
        left->SetCaption(caption);
        right->SetCaption(caption);
        settle();
        const QImage onScreen = QGuiApplication::primaryScreen()
                                    ->grabWindow(window->winId())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage full = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), full.size());
        if (onScreen != full && ++mismatches <= 3)
            ADD_FAILURE() << "after \"" << Cp1250ToUtf8(caption) << "\" the screen differs from a full repaint";
    }
    EXPECT_EQ(mismatches, 0);
}

class TChangeCounter : public TObject {
public:
    void Changed(TObject*) { ++Count; }
    int Count = 0;
};

TEST_F(ParentTest, NativeSliderFollowsTheTrackBar) {
    auto* bar = new TTrackBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(10, 10, 150, 30);
    TChangeCounter counter;
    bar->OnChange = TNotifyEvent(&counter, &TChangeCounter::Changed);
    bar->SetMin(1);
    bar->SetMax(8);
    bar->SetPosition(4);
    auto* slider = qobject_cast<QSlider*>(NativeWidgetOf(bar));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 8);
    EXPECT_EQ(slider->value(), 4);
    // Mirroring the position is not a scroll by the user.
    EXPECT_EQ(counter.Count, 0);

    // The user moves the slider: the track bar follows and tells.
    slider->setValue(6);
    EXPECT_EQ(bar->Position(), 6);
    EXPECT_EQ(counter.Count, 1);

    // Steps and tick side set later reach the slider too (a click on the
    // groove moves by the page size).
    bar->SetPageSize(1);
    bar->SetLineSize(3);
    bar->SetTicksBelow(false);
    EXPECT_EQ(slider->pageStep(), 1);
    EXPECT_EQ(slider->singleStep(), 3);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
}

}  // namespace
