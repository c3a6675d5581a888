// The windows as the application builds them: every control of the main
// window as its layout file says (beside the few things the file cannot
// say), the window's own properties, the background window.
#include "AppTestSupport.h"
#include "app/main.h"
#include "app/pozadi.h"
#include "forms/Application.h"
#include "forms/Resources.h"
#include "forms/Text.h"
#include "support/FormWindow.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace apptest;

using Json = nlohmann::json;

// The main window's layout file as the program carries it: every control
// node in creation order (document order), with its parent's name.
struct TNode {
    const Json* node;
    std::string parent;
};
std::vector<TNode> LayoutNodes() {
    static const Json root = [] {
        const auto bytes = FindResourceData("RCDATA", "TFORM1");
        return bytes ? Json::parse(bytes->begin(), bytes->end()) : Json();
    }();
    std::vector<TNode> nodes;
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& parent, const std::string& name) {
        if (!parent.contains("Controls")) return;
        for (const Json& child : parent["Controls"]) {
            nodes.push_back({&child, name});
            walk(child, child["Name"].get<std::string>());
        }
    };
    if (root.is_object()) walk(root, root["Name"].get<std::string>());
    return nodes;
}

// Only what the layout file does not say: what OnCreate changes (the
// cross-sections' texts in the C locale, the exponents placed after them,
// the empty red bars), and which sizes depend on the machine's fonts.
struct TAfterCreate {
    const char* name;
    const char* caption = nullptr;  // Windows-1250
    int width = -1;                 // -1: the layout's
    bool measuredLeft = false;
    bool measuredWidth = false;
    int height = -1;  // an auto-sized label's measured height, where it is not the layout's
};
const TAfterCreate AfterCreate[] = {
    {"Teplo1", nullptr, 0},
    {"Teplo2", nullptr, 0},
    {"lblNazev1", "10.00"},
    {"lblNazev2", "10.00"},
    {"Label4", "10.00 cm", -1, false, true},
    {"Label8", "10.00 cm", -1, false, true},
    {"Label11", nullptr, -1, true, false, 12},
    {"Label12", nullptr, -1, true, false, 12},
    // The metric-compatible narrow font gives "2" at 13 px a line of 15
    // (layout 16) and at 11 px one of 12 (15); the text sits at the top
    // either way, so nothing visible moves.
    {"Label9", nullptr, -1, false, false, 15},
    {"Label10", nullptr, -1, false, false, 15},
};
const TAfterCreate* AfterCreateOf(const std::string& name) {
    for (const TAfterCreate& a : AfterCreate)
        if (name == a.name) return &a;
    return nullptr;
}

bool IsTextSized(const TControl* c) {
    auto* label = dynamic_cast<const TLabel*>(c);
    return label && label->AutoSize();
}

// Auto-sized labels measure their text as the desktop does: each glyph's
// advance rounded to whole pixels, then added up ("0 s" is 29 wide, not
// the 30 of one rounding of the whole string), and come out at the sizes
// the layout was designed with.
TEST(MainWindowLayout, AutoSizedLabelsMeasureAsTheLayout) {
    int labels = 0;
    for (const TNode& n : LayoutNodes()) {
        const Json& node = *n.node;
        const std::string name = node["Name"];
        auto* c = dynamic_cast<TControl*>(Form1->FindComponent(name));
        if (!IsTextSized(c)) continue;
        ++labels;
        const TAfterCreate* after = AfterCreateOf(name);
        if (!(after && after->measuredWidth)) {
            EXPECT_EQ(c->Width(), node["Width"].get<int>()) << name;
        }
        EXPECT_EQ(c->Height(), after && after->height >= 0 ? after->height : node["Height"].get<int>()) << name;
    }
    EXPECT_GE(labels, 15);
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
    EXPECT_EQ(listed, 28);  // 10, and each of the six pictures drawn at 2x, 3x and 4x

    EXPECT_FALSE(FindResourceData("RCDATA", "tform1"));
    EXPECT_FALSE(FindResourceData("PICTURE", "TFORM1"));
    EXPECT_FALSE(FindResourceData("PICTURE", "../RCDATA/TFORM1"));
    EXPECT_FALSE(FindResourceData("RCDATA/TFORM1", ""));
}

TEST(MainWindowLayout, ControlsAreBuiltAsTheLayoutFileSays) {
    ASSERT_NE(Form1, nullptr);
    const std::vector<TNode> nodes = LayoutNodes();
    // The form owns every component, in creation order; the timer comes last.
    ASSERT_EQ(Form1->ComponentCount(), int(nodes.size()));
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Json& node = *nodes[i].node;
        const std::string name = node["Name"];
        SCOPED_TRACE(name);
        auto* c = dynamic_cast<TControl*>(Form1->Components(int(i)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Name(), name);
        EXPECT_EQ(c->ClassName(), node["Class"].get<std::string>());
        ASSERT_NE(c->Parent(), nullptr);
        EXPECT_EQ(c->Parent()->Name(), nodes[i].parent);
        const TAfterCreate* after = AfterCreateOf(name);
        if (!(after && after->measuredLeft)) {
            EXPECT_EQ(c->Left(), node["Left"].get<int>());
        }
        EXPECT_EQ(c->Top(), node["Top"].get<int>());
        // Labels that size themselves to their text are measured apart.
        if (!IsTextSized(c)) {
            EXPECT_EQ(c->Width(), after && after->width >= 0 ? after->width : node["Width"].get<int>());
            EXPECT_EQ(c->Height(), node["Height"].get<int>());
        }
        if (after && after->caption) {
            EXPECT_EQ(c->Caption(), after->caption);
        } else if (node.contains("Caption")) {
            EXPECT_EQ(c->Caption(), Utf8ToCp1250(node["Caption"].get<std::string>()));
        }
        EXPECT_EQ(c->Visible(), node.value("Visible", true));
        EXPECT_EQ(c->Enabled(), node.value("Enabled", true));
    }
    auto* timer = dynamic_cast<TTimer*>(Form1->Components(int(nodes.size()) - 1));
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
        // ...and has its drawings for denser screens.
        std::vector<int> scales;
        for (const auto& l : row.image->Picture().Bitmap()->Larger) {
            scales.push_back(l.Scale);
            // Each decodes (when first drawn) to its scale's size.
            EXPECT_EQ(l.Bitmap->Width, row.image->Width() * l.Scale);
        }
        EXPECT_EQ(scales, (std::vector<int>{2, 3, 4}));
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

// Activating the background brings the demonstration window up, centred
// on the desktop, borderless.
TEST(BackgroundWindow, ActivationShowsTheMainWindowCentred) {
    Form2->Show();
    Form2->Activated();
    EXPECT_TRUE(Form1->Visible());
    QWidget* w = FormWindowOf(Form1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(800, 450));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->geometry().center().x(), screen.center().x()) << "screen " << screen.width();
    EXPECT_LE(std::abs(w->geometry().center().y() - screen.center().y()), 1);

    QWidget* background = FormWindowOf(Form2);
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
