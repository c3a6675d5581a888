// The framework's promises that need no window system, for every backend:
// ownership, bounds, the track bar's range and keys, and every way a
// stored layout can be wrong. Run on the null backend, natively and under
// Wine; a new backend's tests start from here.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Resources.h"
#include "forms/TrackBar.h"

#include <gtest/gtest.h>

#include "support/MessageHook.h"

#include "support/TestLayouts.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- Ownership -----------------------------------------------------------------

// Notes its own destruction in a shared log.
class TRecorder : public TComponent {
public:
    // The log is kept by reference, so it has to outlive the recorder. The tests declare it before
    // any owner, and locals die in reverse order, so even a late destructor writes to a live
    // vector.
    TRecorder(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log) {
        SetName(std::move(name));
    }
    // Runs before the base destructor, so the name can still be read. An owner therefore notes
    // itself first, and its owned components follow when the TComponent part is torn down.
    ~TRecorder() override { FLog.push_back(Name()); }

private:
    std::vector<std::string>& FLog;
};

// Pins the order of the whole tree, not just of one level: each component goes together with what
// it owns before its older sibling is touched.
TEST(Ownership, OwnedComponentsDieWithTheOwnerNewestFirst) {
    std::vector<std::string> log;
    auto* owner = new TRecorder(nullptr, "owner", log);
    new TRecorder(owner, "A", log);
    auto* b = new TRecorder(owner, "B", log);
    new TRecorder(owner, "C", log);
    new TRecorder(b, "B1", log);
    new TRecorder(b, "B2", log);
    delete owner;
    // Traced: the owner logs itself, then frees C, the newest. B comes next and takes its own B2
    // and B1 with it, and A, the oldest, goes last.
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "C", "B", "B2", "B1", "A"}));
}

// An owned component may be deleted directly. It has to take itself off the owner's list, or the
// owner would later delete a dangling pointer.
TEST(Ownership, ComponentFreedEarlyLeavesItsOwner) {
    std::vector<std::string> log;
    auto owner = std::make_unique<TComponent>(nullptr);
    new TRecorder(owner.get(), "A", log);
    auto* b = new TRecorder(owner.get(), "B", log);
    new TRecorder(owner.get(), "C", log);
    delete b;
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0)->Name(), "A");
    // The list closes up without a gap: C was at index 2 and is now at 1, with the creation order
    // kept.
    EXPECT_EQ(owner->Components(1)->Name(), "C");
    EXPECT_EQ(owner->FindComponent("B"), nullptr);
    // Freed here by hand instead of at the end of the scope, because the log is compared while the
    // test is still running.
    owner.reset();
    // B is not freed a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "C", "A"}));
}

TEST(Ownership, FindComponentLooksAtOwnedComponentsOnly) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = new TRecorder(&owner, "A", log);
    auto* inner = new TRecorder(a, "Inner", log);
    EXPECT_EQ(owner.FindComponent("A"), a);
    // The search goes one level deep: Inner belongs to A, so the outer owner does not see it,
    // while A itself does.
    EXPECT_EQ(owner.FindComponent("Inner"), nullptr);
    EXPECT_EQ(a->FindComponent("Inner"), inner);
    EXPECT_EQ(owner.FindComponent("a"), nullptr);  // names are case-sensitive here
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Ownership, LifeTokenExpiresWhenDestructionBegins) {
    auto* c = new TComponent(nullptr);
    // The token does not keep the component alive and is separate from it, so it can still be
    // asked after the delete, when the pointer itself must not be used.
    auto token = c->LifeToken();
    EXPECT_FALSE(token.expired());
    delete c;
    EXPECT_TRUE(token.expired());
}

// Only sizes are clamped. A negative position is kept as given, so a control may lie partly or
// wholly outside its parent.
TEST(Bounds, NegativeSizesBecomeZero) {
    TLabel label(nullptr);
    label.SetBounds(-5, -6, -1, -2);
    EXPECT_EQ(label.Left(), -5);
    EXPECT_EQ(label.Top(), -6);
    EXPECT_EQ(label.Width(), 0);
    EXPECT_EQ(label.Height(), 0);
}

// ---- Track bar ----------------------------------------------------------------

class TChangeCounter : public TObject {
public:
    // Matches the notify signature, so it can be hooked to OnChange. The sender is ignored and
    // only the number of calls matters.
    void Changed(TObject*) { ++Count; }
    int Count = 0;
};

TEST(TrackBar, SetPositionClampsToTheRange) {
    // Inside the range, on both limits, then beyond them. One bar serves all rows, so each starts
    // where the last one ended: setting 0 finds the bar at 8 and has to move it to 1, not merely
    // leave it alone.
    struct TCase {
        int Set, Expected;
    } cases[] = {{5, 5}, {1, 1}, {8, 8}, {0, 1}, {-100, 1}, {9, 8}, {1000000, 8}};
    TTrackBar bar(nullptr);
    // Starting from the default 0..10, raising the minimum to 1 and then lowering the maximum to 8
    // never crosses the limits, so neither call drags the other limit along.
    bar.SetMin(1);
    bar.SetMax(8);
    for (const auto& c : cases) {
        bar.SetPosition(c.Set);
        EXPECT_EQ(bar.Position(), c.Expected) << "SetPosition(" << c.Set << ")";
    }
}

TEST(TrackBar, RangeChangesKeepMinMaxAndPositionInOrder) {
    TTrackBar bar(nullptr);  // 0..10
    bar.SetPosition(7);
    bar.SetMax(5);
    EXPECT_EQ(bar.Position(), 5);
    bar.SetMin(6);  // above the maximum: the maximum follows
    EXPECT_EQ(bar.Min(), 6);
    EXPECT_EQ(bar.Max(), 6);
    EXPECT_EQ(bar.Position(), 6);
    bar.SetMax(-1);  // below the minimum: the minimum follows
    EXPECT_EQ(bar.Min(), -1);
    EXPECT_EQ(bar.Position(), -1);
}

// Changes made by code are silent, also when the position moves only as a side effect: SetMax(2)
// pulls it from 4 to 2 without a call. OnChange is left to the scrolling calls tested below.
TEST(TrackBar, SettingThePositionRaisesNoOnChange) {
    TTrackBar bar(nullptr);
    TChangeCounter counter;
    bar.OnChange = TNotifyEvent(&counter, &TChangeCounter::Changed);
    bar.SetPosition(4);
    bar.SetMax(2);
    EXPECT_EQ(counter.Count, 0);
}

// One key press: the starting position, the key and where the bar should end up. Name becomes part
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct TScrollCase {
    const char* Name;
    int Start;
    TTrackBar::TScrollKey Key;
    int Expected;
};

using K = TTrackBar::TScrollKey;
// Range 1..8, line 2, page 3.
const TScrollCase ScrollCases[] = {
    {"LineDown", 3, K::LineDown, 5},       {"LineUp", 3, K::LineUp, 1},
    {"LineDownAtEnd", 8, K::LineDown, 8},  {"LineUpAtStart", 1, K::LineUp, 1},
    {"LineDownPastEnd", 7, K::LineDown, 8}, {"PageDown", 3, K::PageDown, 6},
    {"PageUp", 5, K::PageUp, 2},           {"PageDownPastEnd", 6, K::PageDown, 8},
    {"PageUpPastStart", 2, K::PageUp, 1},  {"Home", 5, K::Home, 1},
    {"End", 5, K::End, 8},                 {"EndAtEnd", 8, K::End, 8},
    {"HomeAtStart", 1, K::Home, 1},
};

class ScrollTest : public ::testing::TestWithParam<TScrollCase> {};

// Unlike SetPosition, a scroll raises OnChange even where nothing moves: LineDownAtEnd stays at 8
// and is still counted once.
TEST_P(ScrollTest, MovesByTheKeyAndAlwaysRaisesOnChange) {
    const TScrollCase& c = GetParam();
    TTrackBar bar(nullptr);
    bar.SetMin(1);
    bar.SetMax(8);
    // With these steps LineUp from 3 gives 3 - 2 = 1, while PageDownPastEnd gives 6 + 3 = 9, which
    // is clamped to 8.
    bar.SetLineSize(2);
    bar.SetPageSize(3);
    bar.SetPosition(c.Start);
    TChangeCounter counter;
    bar.OnChange = TNotifyEvent(&counter, &TChangeCounter::Changed);
    bar.ScrollBy(c.Key);
    EXPECT_EQ(bar.Position(), c.Expected);
    EXPECT_EQ(counter.Count, 1);

    // Disabling stops the user's input, not the program's: SetPosition still puts the bar back at
    // the start, while ScrollBy and Scrolled are ignored. In rows where the start equals the
    // expected end, only the unchanged count shows this.
    bar.SetEnabled(false);
    bar.SetPosition(c.Start);
    bar.ScrollBy(c.Key);
    bar.Scrolled(c.Expected);
    EXPECT_EQ(bar.Position(), c.Start);
    EXPECT_EQ(counter.Count, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollTest, ::testing::ValuesIn(ScrollCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A step of zero would leave the keys without effect and a negative one would turn them round, so
// anything below 1 is raised to 1.
TEST(TrackBar, StepSizesStayPositive) {
    TTrackBar bar(nullptr);
    bar.SetLineSize(0);
    bar.SetPageSize(-3);
    EXPECT_EQ(bar.LineSize(), 1);
    EXPECT_EQ(bar.PageSize(), 1);
}

// ---- Stored layouts -------------------------------------------------------------

class TBadForm : public TForm {
public:
    // Counted in the constructor's body, so only once the TForm part exists. If that part threw,
    // the destructor would not run either, and the count would still balance.
    explicit TBadForm(TComponent* owner) : TForm(owner) { ++Live; }
    ~TBadForm() override { --Live; }
    const char* ClassName() const override { return "TBadForm"; }
    // Ties the names a layout may use to members of this class. The table is built on the first
    // call and shared by all instances, so the returned pointer stays valid after a form is gone.
    const TPublishedTable* Published() const override {
        static const TPublishedTable table = TPublishedTable()
            .Field("Label1", &TBadForm::Label1)
            .Field("Button1", &TBadForm::Button1)
            .Field("Image1", &TBadForm::Image1)
            .Handler("Pressed", &TBadForm::Pressed)
            .Handler("CanClose", &TBadForm::CanClose);
        return &table;
    }
    void Pressed(TObject*) {}
    // The second parameter makes this a close-query handler, a different kind from Pressed. The
    // rows HandlerOfOtherKind and NotifyNamesCloseQuery swap the two to show that a name alone is
    // not enough.
    void CanClose(TObject*, bool&) {}
    // Null until a layout supplies a component of the same name and a fitting class. A published
    // field left without one is an error too, as the last row of the table shows.
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TImage* Image1 = nullptr;
    static inline int Live = 0;
};

struct TBadLayout {
    const char* Name;
    const char* Json;
    const char* Expected;  // part of the message
};

// Wraps one property in an otherwise valid layout. Neighbouring string literals are joined at
// compile time, so the argument has to be a literal itself: "Left": "10" ends up inside the object
// of Label1, after its class.
#define LABEL1(props) R"({"Class": "TBadForm", "Controls": [{"Name": "Label1", "Class": "TLabel", )" props "}]}"

// A form without a "Name" is called "form" in the messages; one with a name is called by it, as in
// UnknownFormProperty. Many rows also leave published fields unbound yet expect another message,
// so unbound fields may be reported only after the controls have been read.
const TBadLayout BadLayouts[] = {
    {"BadJson", R"({"Class": "TBadForm", "Controls": [)", "TBADFORM: not valid JSON"},
    {"NotAnObject", R"([1, 2])", "TBADFORM: the layout is not a JSON object"},
    {"NoClass", R"({"Name": "BadForm"})", "TBADFORM: the form has no \"Class\" string"},
    {"NumberForFormName", R"({"Class": "TBadForm", "Name": 172})", "TBADFORM: form.Name: expected a string"},
    {"OtherClass", R"({"Class": "TForm1"})", "TBADFORM: the layout is for class TForm1, not TBadForm"},
    {"UnknownClass", R"({"Class": "TBadForm", "Controls": [{"Name": "Label1", "Class": "TLabell"}]})",
     "TBADFORM: Label1: unknown class \"TLabell\""},
    {"UnknownProperty", LABEL1(R"("Colour": "clRed")"), "TBADFORM: Label1: TLabel has no property \"Colour\""},
    {"UnknownFormProperty", R"({"Name": "BadForm", "Class": "TBadForm", "Colour": 1})",
     "TBADFORM: BadForm: TBadForm has no property \"Colour\""},
    {"StringForInt", LABEL1(R"("Left": "10")"), "TBADFORM: Label1.Left: expected an integer"},
    {"IntForBool", LABEL1(R"("Visible": 1)"), "TBADFORM: Label1.Visible: expected true or false"},
    {"IntForText", LABEL1(R"("Caption": 5)"), "TBADFORM: Label1.Caption: expected a string"},
    {"HugeInt", LABEL1(R"("Width": 10000000000)"), "TBADFORM: Label1.Width: integer out of range"},
    {"UnknownColour", LABEL1(R"("Color": "clPink")"), "TBADFORM: Label1.Color: unknown colour \"clPink\""},
    {"UnknownFontKey", LABEL1(R"("Font": {"Size": 3})"), "TBADFORM: Label1.Font: unknown font property \"Size\""},
    {"BadFontHeight", LABEL1(R"("Font": {"Height": 0})"), "TBADFORM: Label1.Font: font height out of range"},
    {"HeadingLevel", LABEL1(R"("AccessibleHeading": 7)"), "TBADFORM: Label1.AccessibleHeading: a heading level is 0 to 6, not 7"},
    {"UnknownAlignment", LABEL1(R"("Alignment": "taMiddle")"), "TBADFORM: Label1.Alignment: unknown alignment"},
    {"MissingHandler",
     R"({"Class": "TBadForm", "Controls": [{"Name": "Button1", "Class": "TButton", "OnClick": "Button1Click"}]})",
     "TBADFORM: Button1.OnClick: the form TBadForm has no handler \"Button1Click\""},
    {"HandlerOfOtherKind", R"({"Class": "TBadForm", "OnCloseQuery": "Pressed"})",
     "TBADFORM: form.OnCloseQuery: the form TBadForm has no close-query handler \"Pressed\""},
    {"NotifyNamesCloseQuery", R"({"Class": "TBadForm", "OnCreate": "CanClose"})",
     "TBADFORM: form.OnCreate: the form TBadForm has no handler \"CanClose\""},
    {"UnpublishedField", R"({"Class": "TBadForm", "Controls": [{"Name": "Label2", "Class": "TLabel"}]})",
     "TBADFORM: Label2: the form TBadForm has no field of this name"},
    {"FieldOfOtherClass", R"({"Class": "TBadForm", "Controls": [{"Name": "Button1", "Class": "TLabel"}]})",
     "TBADFORM: Button1: the field of TBadForm cannot hold a TLabel"},
    {"MissingPicture",
     R"({"Class": "TBadForm", "Controls": [{"Name": "Image1", "Class": "TImage", "Picture": "missing.bmp"}]})",
     "TBADFORM: Image1.Picture: picture \"missing.bmp\" is not in the executable"},
    {"BrokenPicture",
     R"({"Class": "TBadForm", "Controls": [{"Name": "Image1", "Class": "TImage", "Picture": "broken.bmp"}]})",
     "TBADFORM: Image1.Picture: broken.bmp"},
    {"DuplicateName",
     R"({"Class": "TBadForm", "Controls": [{"Name": "Label1", "Class": "TLabel"},
        {"Name": "Label1", "Class": "TLabel"}]})",
     "TBADFORM: Label1: a second component of this name"},
    {"ChildrenOfGraphicControl", LABEL1(R"("Controls": [{"Name": "Button1", "Class": "TButton"}])"),
     "TBADFORM: Label1: a TLabel cannot hold controls"},
    {"ControlsNotAList", R"({"Class": "TBadForm", "Controls": {"Name": "Label1"}})",
     "TBADFORM: form.Controls is not a list"},
    {"ChildWithoutName", R"({"Class": "TBadForm", "Controls": [{"Class": "TLabel"}]})",
     "TBADFORM: a control of form has no \"Name\" string"},
    {"PublishedFieldUnbound",
     R"({"Class": "TBadForm", "Controls": [{"Name": "Label1", "Class": "TLabel"}, {"Name": "Button1", "Class": "TButton"}]})",
     "TBADFORM: Image1: the form TBadForm publishes this field, but the layout has no component of this name"},
};

#undef LABEL1

class BadLayoutTest : public ::testing::TestWithParam<TBadLayout> {};

TEST_P(BadLayoutTest, RaisesEReadErrorNamingTheCulprit) {
    RegisterTestPictures();
    const TBadLayout& bad = GetParam();
    // Every case registers its own text under the same name, so the latest registration has to be
    // the one that is read.
    RegisterLayout("TBADFORM", bad.Json);
    // The application outlives the single test, so the count is compared with its earlier value
    // and not with zero.
    const int before = Application->ComponentCount();
    try {
        NewForm<TBadForm>(Application);
        FAIL() << "no exception for " << bad.Name;
    } catch (const EReadError& e) {
        // Only a part is compared, so the message may say more than the table does, such as the
        // reason a picture could not be read.
        EXPECT_NE(std::string(e.what()).find(bad.Expected), std::string::npos)
            << "message: " << e.what() << "\nexpected: " << bad.Expected;
    }
    // The half-built form and whatever it created are gone.
    EXPECT_EQ(TBadForm::Live, 0);
    // A form still on the application's list would be freed a second time later, so the failed one
    // must have left it as well.
    EXPECT_EQ(Application->ComponentCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BadLayoutTest, ::testing::ValuesIn(BadLayouts),
                         [](const auto& info) { return std::string(info.param.Name); });

class TNoLayoutForm : public TForm {
public:
    using TForm::TForm;
    // The layout is looked up under the class name in capitals, which is why the message is
    // searched for TNOLAYOUTFORM.
    const char* ClassName() const override { return "TNoLayoutForm"; }
};

TEST(LayoutResource, MissingLayoutRaisesEResNotFound) {
    const int before = Application->ComponentCount();
    try {
        NewForm<TNoLayoutForm>(Application);
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("TNOLAYOUTFORM"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Application->ComponentCount(), before);
}

// ---- Exceptions and form creation -------------------------------------------------


TEST(HandleExceptions, ShowsWhatEscapesExceptEAbort) {
    // Shown is the exact list of messages, so an empty one demands silence: EAbort ends the work
    // without telling the user. A thrown int carries no text and gets the general message.
    struct TCase {
        const char* Name;
        std::function<void()> Throw;
        std::vector<std::string> Shown;
    } cases[] = {
        {"Exception", [] { throw Exception("jedna"); }, {"jedna"}},
        {"Derived", [] { throw EReadError("dva"); }, {"dva"}},
        {"Standard", [] { throw std::runtime_error("tri"); }, {"tri"}},
        {"Other", [] { throw 42; }, {"Unknown exception"}},
        {"Abort", [] { throw EAbort(); }, {}},
        {"Nothing", [] {}, {}},
    };
    for (const auto& c : cases) {
        // A new hook for each case, so that messages of an earlier one are not counted again.
        MessageHook hook;
        EXPECT_NO_THROW(Application->HandleExceptions(c.Throw)) << c.Name;
        EXPECT_EQ(hook.Messages, c.Shown) << c.Name;
    }
}

// ---- CreateForm ------------------------------------------------------------------

class TSelfForm;
// Global, since the form's own constructor and handler compare it with this. That is the way
// program code reaches its forms while they are still being built.
TSelfForm* SelfForm = nullptr;

class TSelfForm : public TForm {
public:
    // The comparison holds only if CreateForm stores the address before the constructor runs;
    // assigning the result of a finished new would come too late.
    explicit TSelfForm(TComponent* owner) : TForm(owner) {
        SawSelfInConstructor = SelfForm == this;
        // A throw here means the destructor of TSelfForm never runs, but the finished TForm part
        // is still destroyed, and with it the entry in the owner's list has to go.
        if (ThrowInConstructor) throw Exception("constructor failed");
    }
    const char* ClassName() const override { return "TSelfForm"; }
    const TPublishedTable* Published() const override {
        static const TPublishedTable table = TPublishedTable().Handler("FormCreate", &TSelfForm::FormCreate);
        return &table;
    }
    void FormCreate(TObject*) {
        SawSelfInCreate = SelfForm == this;
        if (ThrowInCreate) throw Exception("OnCreate failed");
    }
    bool SawSelfInConstructor = false;
    bool SawSelfInCreate = false;
    // Static because they must be set before the form exists. They keep their value between tests,
    // so TearDown resets them.
    static inline bool ThrowInConstructor = false;
    static inline bool ThrowInCreate = false;
};

// The literal lives as long as the program, so the bytes registered from it remain valid after
// SetUp has returned. The size leaves out the terminating zero.
constexpr std::string_view SelfFormLayout = R"({"Class": "TSelfForm", "OnCreate": "FormCreate"})";

class CreateFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterResource("RCDATA", "TSELFFORM",
                         TResourceData(reinterpret_cast<const unsigned char*>(SelfFormLayout.data()),
                                       SelfFormLayout.size()));
        // Every test frees its forms, so none is left as the main form.
        ASSERT_EQ(Application->MainForm(), nullptr);
        before = Application->ComponentCount();
    }
    void TearDown() override {
        TSelfForm::ThrowInConstructor = false;
        TSelfForm::ThrowInCreate = false;
        // Deleting null does nothing, so this also suits the tests in which creation failed. It
        // relies on CreateForm having cleared the reference; a stale one would be freed twice.
        delete SelfForm;
        SelfForm = nullptr;
        EXPECT_EQ(Application->ComponentCount(), before);
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
    int before = 0;
};

TEST_F(CreateFormTest, ReferenceIsSetBeforeConstructionBegins) {
    Application->CreateForm(SelfForm);
    ASSERT_NE(SelfForm, nullptr);
    EXPECT_TRUE(SelfForm->SawSelfInConstructor);
    EXPECT_TRUE(SelfForm->SawSelfInCreate);
    // The application owns the form, yet a test may delete it directly, because an owned component
    // leaves its owner when it dies.
    EXPECT_EQ(SelfForm->Owner(), Application);
}

TEST_F(CreateFormTest, ReferenceIsClearedWhenTheConstructorThrows) {
    TSelfForm::ThrowInConstructor = true;
    EXPECT_THROW(Application->CreateForm(SelfForm), Exception);
    EXPECT_EQ(SelfForm, nullptr);
    EXPECT_EQ(Application->ComponentCount(), before);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(CreateFormTest, ReferenceIsClearedWhenOnCreateThrows) {
    // Unlike the constructor case, the object is complete by the time OnCreate runs, so CreateForm
    // has to delete it before passing the exception on.
    TSelfForm::ThrowInCreate = true;
    try {
        Application->CreateForm(SelfForm);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "OnCreate failed");
    }
    EXPECT_EQ(SelfForm, nullptr);
    EXPECT_EQ(Application->ComponentCount(), before);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(CreateFormTest, FirstFormCreatedIsTheMainForm) {
    // A form that fails while being created must not stay registered as the main form, or the next
    // one could not take its place.
    TSelfForm::ThrowInCreate = true;
    TSelfForm* failed = nullptr;
    EXPECT_THROW(Application->CreateForm(failed), Exception);
    TSelfForm::ThrowInCreate = false;

    Application->CreateForm(SelfForm);
    TSelfForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), SelfForm);
    EXPECT_EQ(Application->ComponentCount(), before + 2);
    // Freeing a later form leaves the main form as it was; only the death of the main form itself
    // clears it.
    delete second;
    EXPECT_EQ(Application->MainForm(), SelfForm);
    // Freeing the main form leaves none.
    delete SelfForm;
    // Cleared by hand, since a plain delete leaves the global untouched and TearDown would delete
    // it again.
    SelfForm = nullptr;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace
