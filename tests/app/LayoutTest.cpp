// The windows as the application builds them: every control of the main
// window in one table, the window's own properties, the background window.
#include "AppTestSupport.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"
#include "forms/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace apptest;

struct TControlRow {
    const char* name;
    const char* cls;
    const char* parent;
    int left, top, width, height;
    const char* caption;  // null: no caption to check
    bool visible = true;
    bool enabled = true;
};

constexpr int Measured = -1;  // depends on the text and the machine's fonts; checked apart

// Creation order. Captions are Windows-1250; the decimal point is the C locale's.
const std::vector<TControlRow> MainWindowControls = {
    {"Image1", "TImage", "Form1", 8, 8, 373, 26, nullptr},
    {"Shape1", "TShape", "Form1", 78, 203, 593, 65, nullptr},
    {"Shape2", "TShape", "Form1", 78, 331, 593, 65, nullptr},
    {"lblHT", "TLabel", "Form1", 679, 203, 45, 31, "0 \xB0" "C"},
    {"lblt1", "TLabel", "Form1", 679, 235, 29, 31, "0 s"},
    {"lblDT", "TLabel", "Form1", 678, 331, 45, 31, "0 \xB0" "C"},
    {"lblt2", "TLabel", "Form1", 678, 363, 29, 31, "0 s"},
    {"Label5", "TLabel", "Form1", 8, 219, 69, 31, "100 \xB0" "C"},
    {"Label6", "TLabel", "Form1", 8, 348, 69, 31, "100 \xB0" "C"},
    {"Teplo1", "TShape", "Form1", 78, 203, 0, 65, nullptr},  // emptied by OnCreate
    {"Teplo2", "TShape", "Form1", 78, 331, 0, 65, nullptr},
    {"Image2", "TImage", "Form1", 786, 8, 10, 10, nullptr},
    {"lblNazev1", "TLabel", "Form1", 40, 168, 64, 31, "10.00"},
    {"Label1", "TLabel", "Form1", 108, 168, 29, 31, "cm"},
    {"lblNazev2", "TLabel", "Form1", 32, 299, 72, 31, "10.00"},
    {"Label3", "TLabel", "Form1", 109, 299, 29, 31, "cm"},
    {"Label9", "TLabel", "Form1", 140, 168, 6, 16, "2"},
    {"Label10", "TLabel", "Form1", 141, 297, 6, 16, "2"},
    {"Label13", "TLabel", "Form1", 216, 96, 84, 13, "Rychlost animace"},
    {"KomCerNop", "TImage", "Form1", 512, 64, 25, 26, nullptr, false},
    {"KomNop", "TImage", "Form1", 512, 32, 25, 27, nullptr, false},
    {"KomCer", "TImage", "Form1", 512, 96, 94, 26, nullptr, false},
    {"Kom", "TImage", "Form1", 512, 128, 94, 27, nullptr, false},
    {"Image21", "TImage2", "Form1", 696, 40, 94, 27, nullptr},
    {"Image22", "TImage2", "Form1", 696, 80, 25, 27, nullptr},
    {"Button1", "TButton", "Form1", 416, 56, 75, 25, "Start"},
    {"Button2", "TButton", "Form1", 416, 96, 75, 25, "Pauza", true, false},
    {"Button3", "TButton", "Form1", 416, 136, 75, 25, "Reset"},
    {"GroupBox1", "TGroupBox", "Form1", 16, 56, 185, 105, "Horn\xED ty\xE8", false},
    {"Label2", "TLabel", "GroupBox1", 24, 18, 31, 13, "Pr\xF9\xF8" "ez"},
    {"Label4", "TLabel", "GroupBox1", 24, 40, Measured, 13, "10.00 cm"},
    {"Label11", "TLabel", "GroupBox1", Measured, 37, 5, 15, "2"},
    {"trcS1", "TTrackBar", "GroupBox1", 17, 56, 150, 45, nullptr},
    {"GroupBox2", "TGroupBox", "Form1", 16, 56, 185, 105, "Doln\xED ty\xE8"},
    {"Label7", "TLabel", "GroupBox2", 24, 18, 31, 13, "Pr\xF9\xF8" "ez"},
    {"Label8", "TLabel", "GroupBox2", 24, 40, Measured, 13, "10.00 cm"},
    {"Label12", "TLabel", "GroupBox2", Measured, 37, 5, 15, "2"},
    {"trcS2", "TTrackBar", "GroupBox2", 18, 56, 150, 45, nullptr},
    {"TrackBar1", "TTrackBar", "Form1", 216, 112, 81, 45, nullptr},
};

bool IsTextSized(const TControl* c) {
    auto* label = dynamic_cast<const TLabel*>(c);
    return label && label->AutoSize();
}

// Auto-sized labels measure their text as the desktop does: each glyph's
// advance rounded to whole pixels, then added up ("0 s" is 29 wide, not
// the 30 of one rounding of the whole string). The small exponent labels
// are the exception in height: the metric-compatible narrow font gives
// "2" at 13 px a line of 15 (layout 16) and at 11 px one of 12 (15); the
// text sits at the top either way, so nothing visible moves.
TEST(MainWindowLayout, AutoSizedLabelsMeasureAsTheLayout) {
    for (size_t i = 0; i < MainWindowControls.size(); ++i) {
        const TControlRow& row = MainWindowControls[i];
        auto* c = dynamic_cast<TControl*>(Form1->Components(int(i)));
        ASSERT_NE(c, nullptr);
        if (!IsTextSized(c)) continue;
        if (row.width != Measured) {
            EXPECT_EQ(c->Width(), row.width) << row.name;
        }
        const std::string name = row.name;
        if (name == "Label9" || name == "Label10") {
            EXPECT_EQ(c->Height(), 15) << name;
        } else if (name == "Label11" || name == "Label12") {
            EXPECT_EQ(c->Height(), 12) << name;
        } else {
            EXPECT_EQ(c->Height(), row.height) << name;
        }
    }
    std::printf("Label4 \"%s\" measures %d x %d\n", Form1->Label4->Caption().c_str(), Form1->Label4->Width(),
                Form1->Label4->Height());
}

// The readings' face is Liberation Sans Narrow, the system's or, where
// fonts-liberation is missing, the program's own copy of it.
TEST(MainWindowLayout, NarrowFaceIsLiberationSansNarrow) {
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPixelSize(27);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "Liberation Sans Narrow");
}

// Every resource the list names is carried byte for byte, found by its type
// and name and by nothing else.
TEST(EmbeddedResources, ListedOnesAreCarriedWhole) {
    std::ifstream list(VT_RESOURCE_LIST);
    ASSERT_TRUE(list) << VT_RESOURCE_LIST;
    const std::string dir = std::string(VT_RESOURCE_LIST).substr(0, std::string(VT_RESOURCE_LIST).rfind('/') + 1);
    int listed = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string type, name, file;
        if (!(fields >> type) || type[0] == '#') continue;
        fields >> name >> file;
        SCOPED_TRACE(type + " " + name);
        ++listed;
        std::ifstream in(dir + file, std::ios::binary);
        const std::vector<unsigned char> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(expected.empty());
        const auto carried = FindResourceData(type, name);
        ASSERT_TRUE(carried);
        EXPECT_TRUE(std::equal(carried->begin(), carried->end(), expected.begin(), expected.end()));
    }
    EXPECT_EQ(listed, 10);

    EXPECT_FALSE(FindResourceData("RCDATA", "tform1"));
    EXPECT_FALSE(FindResourceData("PICTURE", "TFORM1"));
    EXPECT_FALSE(FindResourceData("PICTURE", "../RCDATA/TFORM1"));
    EXPECT_FALSE(FindResourceData("RCDATA/TFORM1", ""));
}

TEST(MainWindowLayout, ControlsMatchTheTable) {
    ASSERT_NE(Form1, nullptr);
    // The form owns every component, in creation order; the timer comes last.
    ASSERT_EQ(Form1->ComponentCount(), int(MainWindowControls.size()) + 1);
    for (size_t i = 0; i < MainWindowControls.size(); ++i) {
        const TControlRow& row = MainWindowControls[i];
        SCOPED_TRACE(row.name);
        auto* c = dynamic_cast<TControl*>(Form1->Components(int(i)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Name(), row.name);
        EXPECT_STREQ(c->ClassName(), row.cls);
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->Name(), row.parent);
        if (row.left != Measured) {
            EXPECT_EQ(c->Left(), row.left);
        }
        EXPECT_EQ(c->Top(), row.top);
        // Labels that size themselves to their text are measured apart.
        if (!IsTextSized(c)) {
            EXPECT_EQ(c->Width(), row.width);
            EXPECT_EQ(c->Height(), row.height);
        }
        if (row.caption) {
            EXPECT_EQ(c->Caption(), row.caption);
        }
        EXPECT_EQ(c->Visible(), row.visible);
        EXPECT_EQ(c->Enabled(), row.enabled);
    }
    auto* timer = dynamic_cast<TTimer*>(Form1->Components(int(MainWindowControls.size())));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer, Form1->Timer1);
    EXPECT_EQ(timer->Name(), "Timer1");
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 10u);
    EXPECT_TRUE(bool(timer->OnTimer));

    // The exponent follows the cross-section text, whatever width it came out.
    EXPECT_EQ(Form1->Label11->Left(), Form1->Label4->Left() + Form1->Label4->Width() + 2);
    EXPECT_EQ(Form1->Label12->Left(), Form1->Label8->Left() + Form1->Label8->Width() + 2);
}

TEST(MainWindowLayout, PublishedFieldsAreAllBound) {
    // Declaration order of the form class.
    const std::vector<std::string> fields = {
        "Image1", "Shape1", "Shape2", "lblHT", "lblt1", "lblDT", "lblt2", "Label5", "Label6", "Teplo1",
        "Teplo2", "Timer1", "Button1", "Button2", "Button3", "Image2", "lblNazev1", "Label1", "lblNazev2",
        "Label3", "GroupBox1", "trcS1", "Label2", "Label4", "GroupBox2", "trcS2", "Label7", "Label8",
        "Label9", "Label10", "Label11", "Label12", "Label13", "TrackBar1", "KomCerNop", "KomNop", "KomCer",
        "Kom", "Image21", "Image22"};
    const TPublishedTable* table = Form1->Published();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->FieldCount(), int(fields.size()));
    for (int i = 0; i < table->FieldCount(); ++i) EXPECT_EQ(table->FieldName(i), fields[size_t(i)]);

    const TForm1& f = *Form1;
    const std::vector<std::pair<const char*, const TComponent*>> bound = {
        {"Image1", f.Image1}, {"Shape1", f.Shape1}, {"Shape2", f.Shape2}, {"lblHT", f.lblHT},
        {"lblt1", f.lblt1}, {"lblDT", f.lblDT}, {"lblt2", f.lblt2}, {"Label5", f.Label5},
        {"Label6", f.Label6}, {"Teplo1", f.Teplo1}, {"Teplo2", f.Teplo2}, {"Timer1", f.Timer1},
        {"Button1", f.Button1}, {"Button2", f.Button2}, {"Button3", f.Button3}, {"Image2", f.Image2},
        {"lblNazev1", f.lblNazev1}, {"Label1", f.Label1}, {"lblNazev2", f.lblNazev2}, {"Label3", f.Label3},
        {"GroupBox1", f.GroupBox1}, {"trcS1", f.trcS1}, {"Label2", f.Label2}, {"Label4", f.Label4},
        {"GroupBox2", f.GroupBox2}, {"trcS2", f.trcS2}, {"Label7", f.Label7}, {"Label8", f.Label8},
        {"Label9", f.Label9}, {"Label10", f.Label10}, {"Label11", f.Label11}, {"Label12", f.Label12},
        {"Label13", f.Label13}, {"TrackBar1", f.TrackBar1}, {"KomCerNop", f.KomCerNop},
        {"KomNop", f.KomNop}, {"KomCer", f.KomCer}, {"Kom", f.Kom}, {"Image21", f.Image21},
        {"Image22", f.Image22}};
    ASSERT_EQ(bound.size(), fields.size());
    for (const auto& [name, component] : bound) {
        SCOPED_TRACE(name);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component, Form1->FindComponent(name));
    }
}

struct TLabelRow {
    const char* name;
    const char* font;
    int fontHeight;
    bool transparent;
    bool autoSize = true;
    TAlignment alignment = TAlignment::taLeftJustify;
};

TEST(MainWindowLayout, LabelLooks) {
    const std::vector<TLabelRow> rows = {
        {"lblHT", "Arial Narrow", 27, false},
        {"lblt1", "Arial Narrow", 27, false},
        {"lblDT", "Arial Narrow", 27, true},
        {"lblt2", "Arial Narrow", 27, true},
        {"Label5", "Arial Narrow", 27, false},
        {"Label6", "Arial Narrow", 27, true},
        {"lblNazev1", "Arial Narrow", 27, false, false, TAlignment::taRightJustify},
        {"Label1", "Arial Narrow", 27, false},
        {"lblNazev2", "Arial Narrow", 27, true, false, TAlignment::taRightJustify},
        {"Label3", "Arial Narrow", 27, true},
        {"Label9", "Arial Narrow", 13, false},
        {"Label10", "Arial Narrow", 13, false},
        {"Label13", "MS Sans Serif", 11, false},
        {"Label2", "MS Sans Serif", 11, false},
        {"Label4", "MS Sans Serif", 11, false},
        {"Label11", "Arial Narrow", 11, true},
        {"Label7", "MS Sans Serif", 11, false},
        {"Label8", "MS Sans Serif", 11, false},
        {"Label12", "Arial Narrow", 11, true},
    };
    for (const TLabelRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* label = dynamic_cast<TLabel*>(Form1->FindComponent(row.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Font().Name, row.font);
        EXPECT_EQ(label->Font().Height, row.fontHeight);
        EXPECT_EQ(label->Transparent(), row.transparent);
        EXPECT_EQ(label->AutoSize(), row.autoSize);
        EXPECT_EQ(label->Alignment(), row.alignment);
    }
}

TEST(MainWindowLayout, ShapesPicturesButtonsAndSliders) {
    const TForm1& f = *Form1;
    for (const TShape* body : {f.Shape1, f.Shape2}) {
        EXPECT_EQ(body->BrushColor(), clWhite);
        EXPECT_EQ(body->PenColor(), clBlack);
    }
    for (const TShape* bar : {f.Teplo1, f.Teplo2}) {
        EXPECT_EQ(bar->BrushColor(), clRed);
        EXPECT_EQ(bar->PenColor(), clBlack);
    }

    struct TPictureRow {
        const TImage* image;
        const char* picture;
        TCursor cursor;
        bool autoSize;
        bool clickable;
    };
    const std::vector<TPictureRow> pictures = {
        {f.Image1, "title.jpg", TCursor::crDefault, true, false},
        {f.Image2, "close.bmp", TCursor::crHandPoint, true, true},
        {f.KomCerNop, "kom_cer_nop.jpg", TCursor::crDefault, false, false},
        {f.KomNop, "kom_nop.jpg", TCursor::crDefault, false, false},
        {f.KomCer, "kom_cer.jpg", TCursor::crDefault, false, false},
        {f.Kom, "kom.jpg", TCursor::crDefault, false, false},
        {f.Image21, "kom.jpg", TCursor::crHandPoint, true, true},
        {f.Image22, "kom_nop.jpg", TCursor::crHandPoint, true, true},
    };
    for (const TPictureRow& row : pictures) {
        SCOPED_TRACE(row.image->Name());
        EXPECT_EQ(row.image->Picture().Name(), row.picture);
        EXPECT_FALSE(row.image->Picture().Empty());
        // Every picture is as large as its control.
        EXPECT_EQ(row.image->Picture().Width(), row.image->Width());
        EXPECT_EQ(row.image->Picture().Height(), row.image->Height());
        EXPECT_EQ(row.image->Cursor(), row.cursor);
        EXPECT_EQ(row.image->AutoSize(), row.autoSize);
        EXPECT_EQ(bool(row.image->OnClick), row.clickable);
    }
    EXPECT_TRUE(bool(f.Image21->OnMouseEnter) && bool(f.Image21->OnMouseLeave));
    EXPECT_TRUE(bool(f.Image22->OnMouseEnter) && bool(f.Image22->OnMouseLeave));

    struct TTabRow {
        const TWinControl* control;
        int tabOrder;
    };
    for (const TTabRow& row : std::vector<TTabRow>{{f.Button1, 0}, {f.Button2, 1}, {f.Button3, 2},
                                                    {f.GroupBox1, 3}, {f.GroupBox2, 4}, {f.TrackBar1, 5},
                                                    {f.trcS1, 0}, {f.trcS2, 0}}) {
        SCOPED_TRACE(row.control->Name());
        EXPECT_EQ(row.control->TabOrder(), row.tabOrder);
    }
    for (const TButton* b : {f.Button1, f.Button2, f.Button3}) EXPECT_TRUE(bool(b->OnClick)) << b->Name();

    struct TSliderRow {
        const TTrackBar* slider;
        int min, max, position, frequency, pageSize;
    };
    for (const TSliderRow& row : std::vector<TSliderRow>{{f.trcS1, 10, 100, 100, 10, 2},
                                                          {f.trcS2, 10, 100, 100, 10, 2},
                                                          {f.TrackBar1, 0, 2, 1, 1, 1}}) {
        SCOPED_TRACE(row.slider->Name());
        EXPECT_EQ(row.slider->Min(), row.min);
        EXPECT_EQ(row.slider->Max(), row.max);
        EXPECT_EQ(row.slider->Position(), row.position);
        EXPECT_EQ(row.slider->Frequency(), row.frequency);
        EXPECT_EQ(row.slider->PageSize(), row.pageSize);
        EXPECT_TRUE(row.slider->TicksBelow());
        EXPECT_TRUE(bool(row.slider->OnChange));
    }
}

TEST(MainWindowLayout, WindowProperties) {
    const TForm1& f = *Form1;
    EXPECT_EQ(f.BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(f.Width(), 800);
    EXPECT_EQ(f.Height(), 450);
    EXPECT_EQ(f.Caption(), "Form1");
    EXPECT_EQ(f.Position(), TPosition::poScreenCenter);
    EXPECT_FALSE(f.Scaled());
    EXPECT_EQ(f.Color(), TColor(0x00EFF7F7));
    EXPECT_EQ(f.Color(), RGBToColor(247, 247, 239));
    EXPECT_EQ(f.Font().Name, "MS Sans Serif");
    EXPECT_EQ(f.Font().Height, 11);
    EXPECT_TRUE(bool(f.OnCloseQuery));
    EXPECT_EQ(TickStep, 1.0f);
}

TEST(BackgroundWindow, Properties) {
    ASSERT_NE(Form2, nullptr);
    // Created first, so it is the main form and its closing ends the program.
    EXPECT_EQ(Application->MainForm(), Form2);
    EXPECT_EQ(Form2->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(Form2->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(Form2->Color(), clBlack);
    EXPECT_EQ(Form2->Caption(), "Form2");
    EXPECT_EQ(Form2->AccessibleName(), "Veden\xED tepla, pozad\xED");  // Windows-1250
    EXPECT_EQ(Form2->ControlCount(), 0);
    EXPECT_TRUE(bool(Form2->OnActivate));
}

QWidget* TopLevelTitled(const char* title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String(title)) return w;
    return nullptr;
}

// Activating the background brings the demonstration window up, centred
// on the desktop, borderless.
TEST(BackgroundWindow, ActivationShowsTheMainWindowCentred) {
    Form2->Show();
    Form2->Activated();
    EXPECT_TRUE(Form1->Visible());
    QWidget* w = TopLevelTitled("Form1");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(800, 450));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->geometry().center().x(), screen.center().x()) << "screen " << screen.width();
    EXPECT_LE(std::abs(w->geometry().center().y() - screen.center().y()), 1);

    QWidget* background = TopLevelTitled("Form2");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isVisible());
    EXPECT_TRUE(background->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(background->isMaximized());

    // Activating again while it is showing keeps it where it is.
    const QPoint at = w->pos();
    Form2->Activated();
    EXPECT_EQ(w->pos(), at);
}

}  // namespace
