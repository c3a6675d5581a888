// Forms built from stored layouts: classes, fields, events, nesting,
// properties and every way a layout can be wrong.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Resources.h"
#include "forms/Shape.h"
#include "forms/Text.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"

#include <gtest/gtest.h>

#include "support/TestLayouts.h"

#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

QWidget* NativeWidgetOf(const TControl* control);

namespace {

// A label that counts how often it sizes itself.
class TCountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    const char* ClassName() const override { return "TCountingLabel"; }
    // Counts the call and passes it on; without the base call Label1 would keep its stored 999 ×
    // 999 and the size checks would fail.
    void AdjustSize() override {
        ++Adjusts;
        TLabel::AdjustSize();
    }
    int Adjusts = 0;
};
// A namespace-scope object, so the class is registered during static initialization, before a test
// loads a layout that names "TCountingLabel" as a string.
const TRegisterClass<TCountingLabel> registerCountingLabel("TCountingLabel");

// Several values are chosen to be overruled or kept: Label1's 999 × 999 and Image1's 1 × 1 must
// give way to AutoSize, Fixed must keep 200 × 40, and Right must keep its right edge at 100 + 50 =
// 150. The tests below repeat these numbers, names and the listing order, so a change here needs a
// matching one there.
constexpr std::string_view TestFormLayout = R"({
  "Name": "TestForm", "Class": "TTestForm",
  "Left": 10, "Top": 20, "ClientWidth": 400, "ClientHeight": 300,
  "Caption": "Zkušební okno", "Color": "#F7F7EF",
  "Font": { "Name": "MS Sans Serif", "Height": 11, "Color": "clWindowText" },
  "OnCreate": "FormCreate", "OnCloseQuery": "FormCloseQuery",
  "Controls": [
    { "Name": "Shape1", "Class": "TShape", "Left": 5, "Top": 6, "Width": 50, "Height": 20,
      "Shape": "stRectangle", "BrushColor": "clRed", "PenColor": "#102030" },
    { "Name": "Label1", "Class": "TCountingLabel", "Left": 60, "Top": 8, "Width": 999, "Height": 999,
      "Caption": "Dolní tyč" },
    { "Name": "Fixed", "Class": "TLabel", "Left": 60, "Top": 30, "Width": 200, "Height": 40,
      "AutoSize": false, "Caption": "x" },
    { "Name": "Right", "Class": "TLabel", "Left": 100, "Top": 80, "Width": 50, "Height": 13,
      "Alignment": "taRightJustify", "Caption": "1" },
    { "Name": "Button1", "Class": "TButton", "Left": 10, "Top": 250, "Width": 75, "Height": 25,
      "Caption": "Start", "TabOrder": 0, "OnClick": "Button1Click" },
    { "Name": "GroupBox1", "Class": "TGroupBox", "Left": 100, "Top": 100, "Width": 200, "Height": 100,
      "Caption": "Průřez", "TabOrder": 1,
      "Controls": [
        { "Name": "Label2", "Class": "TLabel", "Left": 8, "Top": 16, "Caption": "cm" },
        { "Name": "TrackBar1", "Class": "TTrackBar", "Left": 8, "Top": 40, "Width": 150, "Height": 30,
          "Min": 1, "Max": 8, "Position": 3, "LineSize": 2, "PageSize": 3,
          "TickMarks": "tmTopLeft", "OnChange": "TrackBar1Change" }
      ] },
    { "Name": "Timer1", "Class": "TTimer", "Enabled": false, "Interval": 10, "OnTimer": "Timer1Timer" },
    { "Name": "Image1", "Class": "TImage", "Left": 300, "Top": 10, "Width": 1, "Height": 1,
      "AutoSize": true, "Cursor": "crHandPoint", "Picture": "layout-test.bmp", "OnClick": "Image1Click" }
  ]
})";

// The form the layout is loaded into. Its handlers only record what happened, and the tests read
// the records afterwards.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TTestForm"; }
    // Ties the strings used in the layout to members of this class. The table is a function-local
    // static, built on the first call and shared by all instances; that works because it holds
    // pointers to members, not addresses inside one form. Each string has to match a "Name" or an
    // event value in the layout exactly.
    const TPublishedTable* Published() const override {
        static const TPublishedTable table = TPublishedTable()
            .Field("Shape1", &TTestForm::Shape1)
            .Field("Label1", &TTestForm::Label1)
            .Field("Fixed", &TTestForm::Fixed)
            .Field("Right", &TTestForm::Right)
            .Field("Button1", &TTestForm::Button1)
            .Field("GroupBox1", &TTestForm::GroupBox1)
            .Field("Label2", &TTestForm::Label2)
            .Field("TrackBar1", &TTestForm::TrackBar1)
            .Field("Timer1", &TTestForm::Timer1)
            .Field("Image1", &TTestForm::Image1)
            .Handler("FormCreate", &TTestForm::FormCreate)
            .Handler("FormCloseQuery", &TTestForm::FormCloseQuery)
            .Handler("Button1Click", &TTestForm::Button1Click)
            .Handler("TrackBar1Change", &TTestForm::TrackBar1Change)
            .Handler("Timer1Timer", &TTestForm::Timer1Timer)
            .Handler("Image1Click", &TTestForm::Image1Click);
        return &table;
    }

    // Filled by name while the layout loads. The controls belong to the form as their owner, so
    // these pointers must not be deleted. Label1 has the derived type because the layout asks for
    // TCountingLabel.
    TShape* Shape1 = nullptr;
    TCountingLabel* Label1 = nullptr;
    TLabel* Fixed = nullptr;
    TLabel* Right = nullptr;
    TButton* Button1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    TTimer* Timer1 = nullptr;
    TImage* Image1 = nullptr;

    // Takes a snapshot during the event itself, since looking at the form later could not show
    // what was ready at that moment. Position 3 comes from the layout, so the flag covers loaded
    // properties as well as assigned fields. A width of -1 means Label1 was still null.
    void FormCreate(TObject* sender) {
        ++Creates;
        CreateSender = sender;
        CreateSawFields = Label1 && TrackBar1 && Timer1 && Image1 && TrackBar1->Position() == 3;
        CreateSawLabelWidth = Label1 ? Label1->Width() : -1;
    }
    // The answer goes back through the reference. AllowClose starts out false, so closing is
    // refused until a test sets it.
    void FormCloseQuery(TObject*, bool& canClose) { canClose = AllowClose; }
    void Button1Click(TObject* sender) { Log.push_back(Who(sender) + ".click"); }
    void TrackBar1Change(TObject* sender) { Log.push_back(Who(sender) + ".change"); }
    void Timer1Timer(TObject* sender) { Log.push_back(Who(sender) + ".timer"); }
    void Image1Click(TObject* sender) { Log.push_back(Who(sender) + ".click"); }

    int Creates = 0;
    TObject* CreateSender = nullptr;
    bool CreateSawFields = false;
    int CreateSawLabelWidth = 0;
    bool AllowClose = false;
    std::vector<std::string> Log;

private:
    // A null sender, or one that is not a component, gives "?", so a wrong sender shows up in the
    // log as a failed comparison instead of a crash.
    static std::string Who(TObject* sender) {
        auto* c = dynamic_cast<TComponent*>(sender);
        return c ? c->Name() : "?";
    }
};

class LayoutTest : public ::testing::Test {
protected:
    // The pictures and the layout are registered before the form is made, because creating it
    // loads both. This runs anew for each test, so every test starts with a fresh form and an
    // empty log.
    void SetUp() override {
        RegisterTestPictures();
        RegisterLayout("TTESTFORM", TestFormLayout);
        // Application is the form's owner, yet the unique_ptr is what destroys it at the end of
        // each test.
        form.reset(NewForm<TTestForm>(Application));
    }
    std::unique_ptr<TTestForm> form;
};

TEST_F(LayoutTest, CreatesEachClassAndStoresItsField) {
    struct TExpect {
        TComponent* Field;
        const char* Name;
        const char* Class;
    } expected[] = {
        {form->Shape1, "Shape1", "TShape"},       {form->Label1, "Label1", "TCountingLabel"},
        {form->Fixed, "Fixed", "TLabel"},         {form->Right, "Right", "TLabel"},
        {form->Button1, "Button1", "TButton"},    {form->GroupBox1, "GroupBox1", "TGroupBox"},
        {form->Label2, "Label2", "TLabel"},       {form->TrackBar1, "TrackBar1", "TTrackBar"},
        {form->Timer1, "Timer1", "TTimer"},       {form->Image1, "Image1", "TImage"},
    };
    // Owned by the form in the order the layout lists them, depth first.
    ASSERT_EQ(form->ComponentCount(), int(std::size(expected)));
    // The count was asserted first, so i stays inside the expected array. Label2 and TrackBar1
    // come right after GroupBox1 and before Timer1, as the nesting in the layout demands.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        ASSERT_NE(expected[i].Field, nullptr);
        EXPECT_EQ(form->Components(i), expected[i].Field);
        EXPECT_EQ(expected[i].Field->Name(), expected[i].Name);
        EXPECT_STREQ(expected[i].Field->ClassName(), expected[i].Class);
        EXPECT_EQ(expected[i].Field->Owner(), form.get());
        EXPECT_EQ(form->FindComponent(expected[i].Name), expected[i].Field);
    }
    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(form->Owner(), Application);
}

TEST_F(LayoutTest, NestsControlsUnderTheirParents) {
    // Seven of the ten components: Timer1 is not a control, and Label2 and TrackBar1 count as
    // children of the group box only.
    const std::vector<TControl*> onForm = {form->Shape1, form->Label1, form->Fixed, form->Right,
                                           form->Button1, form->GroupBox1, form->Image1};
    ASSERT_EQ(form->ControlCount(), int(onForm.size()));
    for (int i = 0; i < form->ControlCount(); ++i) {
        EXPECT_EQ(form->Controls(i), onForm[size_t(i)]) << i;
        EXPECT_EQ(onForm[size_t(i)]->Parent(), form.get()) << i;
    }
    ASSERT_EQ(form->GroupBox1->ControlCount(), 2);
    EXPECT_EQ(form->GroupBox1->Controls(0), form->Label2);
    EXPECT_EQ(form->GroupBox1->Controls(1), form->TrackBar1);
    // Parent decides where it is drawn; the owner is still the form.
    EXPECT_EQ(form->Label2->Parent(), form->GroupBox1);
    EXPECT_EQ(form->Label2->Owner(), form.get());
    EXPECT_EQ(form->TrackBar1->Parent(), form->GroupBox1);
    EXPECT_EQ(form->Parent(), nullptr);

    // The native side mirrors the nesting.
    QWidget* box = NativeWidgetOf(form->GroupBox1);
    ASSERT_NE(box, nullptr);
    QWidget* label2 = NativeWidgetOf(form->Label2);
    ASSERT_NE(label2, nullptr);
    EXPECT_EQ(label2->parentWidget(), box);
    EXPECT_EQ(box->parentWidget(), NativeWidgetOf(form.get()));
}

TEST_F(LayoutTest, AppliesProperties) {
    EXPECT_EQ(form->Left(), 10);
    EXPECT_EQ(form->Top(), 20);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 300);
    EXPECT_EQ(form->Color(), RGBToColor(0xF7, 0xF7, 0xEF));
    EXPECT_FALSE(form->Visible());  // until shown

    struct TBounds {
        TControl* Control;
        int Left, Top, Width, Height;
    } fixed[] = {
        {form->Shape1, 5, 6, 50, 20},
        {form->Fixed, 60, 30, 200, 40},  // AutoSize off keeps the stored size
        {form->Button1, 10, 250, 75, 25},
        {form->GroupBox1, 100, 100, 200, 100},
        {form->TrackBar1, 8, 40, 150, 30},
        {form->Image1, 300, 10, 7, 5},  // AutoSize takes the picture's size
    };
    // The auto-sized labels are left out of the table because their size depends on the text;
    // AutoSizedLabelsFitTheirText checks them.
    for (const auto& b : fixed) {
        SCOPED_TRACE(b.Control->Name());
        EXPECT_EQ(b.Control->Left(), b.Left);
        EXPECT_EQ(b.Control->Top(), b.Top);
        EXPECT_EQ(b.Control->Width(), b.Width);
        EXPECT_EQ(b.Control->Height(), b.Height);
    }
    EXPECT_EQ(form->Shape1->BrushColor(), clRed);
    // Three different bytes, so an exchange of red and blue while reading "#102030" would be
    // noticed.
    EXPECT_EQ(form->Shape1->PenColor(), RGBToColor(0x10, 0x20, 0x30));
    EXPECT_EQ(form->Button1->TabOrder(), 0);
    EXPECT_EQ(form->GroupBox1->TabOrder(), 1);
    EXPECT_EQ(form->TrackBar1->Min(), 1);
    EXPECT_EQ(form->TrackBar1->Max(), 8);
    EXPECT_EQ(form->TrackBar1->Position(), 3);
    EXPECT_EQ(form->TrackBar1->LineSize(), 2);
    EXPECT_EQ(form->TrackBar1->PageSize(), 3);
    EXPECT_FALSE(form->TrackBar1->TicksBelow());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 10u);
    EXPECT_EQ(form->Image1->Cursor(), TCursor::crHandPoint);
    EXPECT_EQ(form->Image1->Picture().Name(), "layout-test.bmp");
    // Children take the form's font unless given their own.
    EXPECT_EQ(form->Label2->Font(), form->Font());
}

TEST_F(LayoutTest, ConvertsTextsToWindows1250) {
    // In Windows-1250 í is ED and č is E8, one byte each, where the UTF-8 layout has two.
    EXPECT_EQ(form->Label1->Caption(), "Doln\xED ty\xE8");
    // The literal is split because a hex escape takes every hex digit that follows: "\xF8ez" would
    // read the e as part of the number. The same goes for "\x9A" before "ebn" below.
    EXPECT_EQ(form->GroupBox1->Caption(), "Pr\xF9\xF8" "ez");
    EXPECT_EQ(form->Caption(), "Zku\x9A" "ebn\xED okno");
    // The native side shows them as Unicode again.
    auto* box = qobject_cast<QGroupBox*>(NativeWidgetOf(form->GroupBox1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QString::fromUtf8("Průřez"));
    auto* button = qobject_cast<QPushButton*>(NativeWidgetOf(form->Button1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Start"));
}

TEST_F(LayoutTest, AutoSizedLabelsFitTheirText) {
    // The stored 999 × 999 gives way to the text's extent.
    EXPECT_GT(form->Label1->Width(), 0);
    EXPECT_LT(form->Label1->Width(), 200);
    EXPECT_GT(form->Label1->Height(), 0);
    EXPECT_LT(form->Label1->Height(), 50);
    // Sized once, when loading ended; not once per property.
    EXPECT_EQ(form->Label1->Adjusts, 1);
    // A right-aligned label keeps its right edge.
    EXPECT_EQ(form->Right->Left() + form->Right->Width(), 150);
    EXPECT_LT(form->Right->Width(), 50);
}

// The log is compared as a whole, so it also proves that loading Position 3 did not fire OnChange.
TEST_F(LayoutTest, BindsEventsByName) {
    form->Button1->Click();
    form->TrackBar1->Scrolled(5);
    form->Image1->Click();
    // The tick is called directly and no events are processed before the timer is switched off
    // again, so the 10 ms interval adds no second entry.
    form->Timer1->SetEnabled(true);
    form->Timer1->Tick();
    form->Timer1->SetEnabled(false);
    EXPECT_EQ(form->Log, (std::vector<std::string>{"Button1.click", "TrackBar1.change", "Image1.click",
                                                   "Timer1.timer"}));
    EXPECT_EQ(form->TrackBar1->Position(), 5);
    EXPECT_FALSE(form->Label1->OnClick);  // no handler named, none bound

    EXPECT_FALSE(form->CloseQuery());
    form->AllowClose = true;
    EXPECT_TRUE(form->CloseQuery());
}

TEST_F(LayoutTest, OnCreateRunsOnceAfterTheLayout) {
    EXPECT_EQ(form->Creates, 1);
    EXPECT_EQ(form->CreateSender, form.get());
    EXPECT_TRUE(form->CreateSawFields);
    // Equal widths mean the label had its final size before OnCreate ran, so a handler may rely on
    // measured sizes.
    EXPECT_EQ(form->CreateSawLabelWidth, form->Label1->Width());
}

// Graphic controls are drawn in creation order, windowed ones above them
// all, whichever was made first.
TEST_F(LayoutTest, WindowedControlsLieAboveGraphicOnes) {
    QWidget* top = NativeWidgetOf(form.get());
    ASSERT_NE(top, nullptr);
    // Pen and brush get the same colour, so a sample near the edge reads the same as one inside.
    // The form owns the shape.
    auto add = [&](TColor colour, QRect r) {
        auto* shape = new TShape(form.get());
        shape->SetParent(form.get());
        shape->SetBrushColor(colour);
        shape->SetPenColor(colour);
        shape->SetBounds(r.x(), r.y(), r.width(), r.height());
        return shape;
    };
    const QRect b(form->Button1->Left(), form->Button1->Top(), form->Button1->Width(), form->Button1->Height());
    QWidget* button = NativeWidgetOf(form->Button1);
    ASSERT_NE(button, nullptr);
    // Taken before the shapes exist, as the reference for the last check. The point (37, 21) lies
    // near the lower edge, away from the caption in the middle.
    const QColor face = button->grab().toImage().pixelColor(b.width() / 2, b.height() - 4);
    add(clRed, b.adjusted(-10, -10, 10, 10));
    // TColor keeps blue in the high byte, so 0xFF0000 is blue here, not red.
    add(TColor(0xFF0000), b.adjusted(-5, -5, 5, 5));  // blue
    const QImage shot = top->grab().toImage();
    // With the button at (10, 250), this samples (2, 242): inside the red shape, which starts at
    // (0, 240), but outside the blue one, which starts at (5, 245). The next sample, (7, 247),
    // lies in both shapes and still outside the button.
    EXPECT_EQ(shot.pixelColor(b.left() - 8, b.top() - 8), QColor(255, 0, 0)) << "below the blue one";
    EXPECT_EQ(shot.pixelColor(b.left() - 3, b.top() - 3), QColor(0, 0, 255)) << "the later one on top";
    // The same pixel as the reference: QRect::bottom() is 250 + 25 - 1 = 274, so the row is 271,
    // or 21 within the button, and the centre column 47 is 37 within it.
    EXPECT_EQ(shot.pixelColor(b.center().x(), b.bottom() - 3), face) << "the button above both";
}

// ---- Labels in the classic fonts ---------------------------------------------

constexpr std::string_view FontFormLayout = R"({
  "Class": "TFontForm",
  "Font": { "Name": "MS Sans Serif", "Height": 11, "Color": "clWindowText" },
  "Controls": [
    { "Name": "Degrees", "Class": "TLabel", "Caption": "0 °C",
      "Font": { "Name": "Arial Narrow", "Height": 27, "Color": "clWindowText" } },
    { "Name": "Speed", "Class": "TLabel", "Caption": "Rychlost animace" }
  ]
})";

class TFontForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TFontForm"; }
    const TPublishedTable* Published() const override {
        static const TPublishedTable table =
            TPublishedTable().Field("Degrees", &TFontForm::Degrees).Field("Speed", &TFontForm::Speed);
        return &table;
    }
    TLabel* Degrees = nullptr;
    TLabel* Speed = nullptr;
};

// The layout stores no sizes for these labels, so the numbers come from measuring the text alone.
// Degrees has its own font, while Speed takes the form's; a change in font choice or text
// measurement shows up here as a different pixel count.
TEST(LabelFonts, ClassicFontsGiveTheLayoutsSizes) {
    RegisterLayout("TFONTFORM", FontFormLayout);
    std::unique_ptr<TFontForm> form(NewForm<TFontForm>(Application));
    EXPECT_EQ(form->Degrees->Width(), 45);
    EXPECT_EQ(form->Degrees->Height(), 31);
    EXPECT_EQ(form->Speed->Width(), 84);
    EXPECT_EQ(form->Speed->Height(), 13);
}

}  // namespace
