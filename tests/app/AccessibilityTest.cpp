// What a screen reader finds in the main window: every button, slider,
// picture button and reading with its Czech name, role and value; the
// picture buttons' press action; and the readings' announcements during a
// whole run, calm but ending on the final value.
#include "AppTestSupport.h"
#include "forms/Text.h"
#include "support/FormWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace apptest;

void Walk(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& all) {
    all.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) Walk(child, all);
}

std::vector<QAccessibleInterface*> Tree(TForm* form) {
    std::vector<QAccessibleInterface*> all;
    QWidget* window = FormWindowOf(form);
    if (QAccessibleInterface* root = window ? QAccessible::queryAccessibleInterface(window) : nullptr)
        Walk(root, all);
    return all;
}

QAccessibleInterface* Find(const std::vector<QAccessibleInterface*>& tree, QAccessible::Role role,
                           const QString& name) {
    for (QAccessibleInterface* i : tree)
        if (i->role() == role && i->text(QAccessible::Name) == name) return i;
    return nullptr;
}

// A slider's number, otherwise the Value text.
QString ValueOf(QAccessibleInterface* i) {
    if (QAccessibleValueInterface* v = i->valueInterface()) return v->currentValue().toString();
    return i->text(QAccessible::Value);
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        owned = NewMainWindow();
        f = owned.get();
        // Announcements are for windows on the screen.
        f->Show();
    }
    std::unique_ptr<TForm1> owned;
    TForm1* f = nullptr;
};

struct TNodeRow {
    QAccessible::Role role;  // Qt has one role for push buttons and picture buttons
    const char* name;        // UTF-8
    const char* value;       // UTF-8; sliders in the unit they mean
    bool focusable = false;  // from the keyboard
    bool enabled = true;
    bool visible = true;
};

TEST_F(Accessibility, EveryControlHasItsNameRoleAndValue) {
    using R = QAccessible::Role;
    const std::vector<TNodeRow> rows = {
        {R::Window, "Vedení tepla", ""},
        {R::Button, "Start", "", true},
        {R::Button, "Pauza", "", true, false},
        {R::Button, "Reset", "", true},
        {R::Slider, "Průřez dolní tyče 10.00 cm²", "10.00 cm²", true},
        {R::Slider, "Průřez horní tyče 10.00 cm²", "10.00 cm²", true, true, false},
        {R::Slider, "Rychlost animace normální", "normální", true},
        {R::Button, "Spustit komentář", "", true},
        {R::Button, "Zastavit komentář", "", true},
        {R::Button, "Zavřít", "", true},
        {R::Graphic, "Vedení tepla tyčemi různého průřezu", ""},
        {R::StaticText, "Teplota horní tyče", "0 °C"},
        {R::StaticText, "Čas ohřevu horní tyče", "0 s"},
        {R::StaticText, "Teplota dolní tyče", "0 °C"},
        {R::StaticText, "Čas ohřevu dolní tyče", "0 s"},
        {R::StaticText, "Rychlost animace", "Rychlost animace"},
        {R::StaticText, "100 °C", "100 °C"},
        {R::Grouping, "Dolní tyč", ""},
    };
    const auto tree = Tree(f);
    ASSERT_FALSE(tree.empty());
    for (const TNodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* i = Find(tree, row.role, U(row.name));
        if (!i)
            for (QAccessibleInterface* x : tree)
                if (x->role() == row.role) ADD_FAILURE() << "there is " << x->text(QAccessible::Name).toStdString();
        ASSERT_NE(i, nullptr) << "no such role and name in the tree";
        EXPECT_EQ(ValueOf(i), U(row.value));
        EXPECT_EQ(!i->state().disabled, row.enabled);
        EXPECT_EQ(!i->state().invisible, row.visible);
        EXPECT_EQ(bool(i->state().focusable), row.focusable);
        if (row.role == R::Button && row.enabled) {
            ASSERT_NE(i->actionInterface(), nullptr);
            EXPECT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    }
    // The title picture lies where it is drawn: a screen reader that reviews
    // the window by its lines (Orca's flat review) reads it at the top.
    QAccessibleInterface* title = Find(tree, R::Graphic, U("Vedení tepla tyčemi různého průřezu"));
    ASSERT_NE(title, nullptr);
    const QPoint origin = FormWindowOf(f)->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(title->rect(), QRect(origin + QPoint(f->Image1->Left(), f->Image1->Top()),
                                   QSize(f->Image1->Width(), f->Image1->Height())));

    // Nothing a pupil can operate is left without a name.
    int operable = 0;
    for (QAccessibleInterface* i : tree) {
        const R role = i->role();
        if (role != R::Slider && role != R::Button) continue;
        ++operable;
        EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << "role " << role;
    }
    EXPECT_EQ(operable, 9);

    // Names and values follow the program.
    Click(f->Button1);
    Click(f->Button2);
    EXPECT_NE(Find(tree, R::Button, U("Pokračovat")), nullptr);
    Click(f->Button3);
    f->trcS2->ScrollBy(TTrackBar::TScrollKey::Home);
    QAccessibleInterface* thinnest = Find(tree, R::Slider, U("Průřez dolní tyče 1.00 cm²"));
    ASSERT_NE(thinnest, nullptr);
    EXPECT_EQ(ValueOf(thinnest), U("1.00 cm²"));
    EXPECT_EQ(thinnest->valueInterface(), nullptr) << "no bare number beside the value text";
    for (auto [position, words] : {std::pair{0, "poloviční"}, {2, "desetinásobná"}}) {
        f->TrackBar1->Scrolled(position);
        QAccessibleInterface* speed = Find(tree, R::Slider, U("Rychlost animace ") + U(words));
        ASSERT_NE(speed, nullptr) << words;
        EXPECT_EQ(ValueOf(speed), U(words));
    }
    f->lblDT->SetCaption("42 \xB0" "C");
    QAccessibleInterface* lower = Find(tree, R::StaticText, U("Teplota dolní tyče"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(ValueOf(lower), U("42 °C"));
    ASSERT_NE(lower->textInterface(), nullptr);
    EXPECT_EQ(lower->textInterface()->text(0, lower->textInterface()->characterCount()), U("42 °C"));
}

TEST_F(Accessibility, PictureButtonsPressLikeAClick) {
    const auto tree = Tree(f);
    auto press = [&](const char* name) {
        QAccessibleInterface* i = Find(tree, QAccessible::Button, U(name));
        ASSERT_NE(i, nullptr) << name;
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    TSoundCapture capture;
    press("Spustit komentář");
    ASSERT_EQ(capture.events->size(), 1u);
    EXPECT_TRUE((*capture.events)[0].play);
    EXPECT_NE((*capture.events)[0].pcm, nullptr);
    press("Zastavit komentář");
    ASSERT_EQ(capture.events->size(), 2u);
    EXPECT_FALSE((*capture.events)[1].play);
    EXPECT_EQ(StatusOfChildRunning([&] { press("Zavřít"); }), 0);
    // A disabled picture is as deaf to the action as to the pointer.
    f->Image21->SetEnabled(false);
    press("Spustit komentář");
    EXPECT_EQ(capture.events->size(), 2u);
}

// Announcements as an installed update handler sees them.
struct TAnnouncement {
    QObject* object;
    QString text;
    qint64 at;  // ms since the log began
    QAccessibleInterface* shown = nullptr;  // the notification that said it
};

class TAnnouncementLog {
public:
    TAnnouncementLog() {
        Clock().start();
        Entries().clear();
        FPrevious = QAccessible::installUpdateHandler(&Handle);
    }
    ~TAnnouncementLog() { QAccessible::installUpdateHandler(FPrevious); }
    TAnnouncementLog(const TAnnouncementLog&) = delete;
    TAnnouncementLog& operator=(const TAnnouncementLog&) = delete;

    static std::vector<TAnnouncement> Of(QObject* object) {
        std::vector<TAnnouncement> of;
        for (const TAnnouncement& a : Entries())
            if (a.object == object) of.push_back(a);
        return of;
    }

private:
    static QElapsedTimer& Clock() {
        static QElapsedTimer clock;
        return clock;
    }
    static std::vector<TAnnouncement>& Entries() {
        static std::vector<TAnnouncement> entries;
        return entries;
    }
    static void Handle(QAccessibleEvent* e) {
        // A notification that shows is a sentence, filed under no object.
        if (e->type() == QAccessible::ObjectShow) {
            QAccessibleInterface* i = e->accessibleInterface();
            if (i && i->role() == QAccessible::Notification)
                Entries().push_back({nullptr, i->text(QAccessible::Name), Clock().elapsed(), i});
            return;
        }
        if (e->type() != QAccessible::TextUpdated) return;
        Entries().push_back({e->object(), static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted(),
                             Clock().elapsed()});
    }
    QAccessible::UpdateHandler FPrevious = nullptr;
};

void RunEventsFor(qint64 ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

TEST_F(Accessibility, ReadingsAnnounceCalmlyAndEndOnTheFinalValue) {
    const auto tree = Tree(f);
    struct TReading {
        const char* name;
        const TLabel* label;
        QObject* object = nullptr;
    };
    std::vector<TReading> readings = {{"Teplota horní tyče", f->lblHT},
                                      {"Čas ohřevu horní tyče", f->lblt1},
                                      {"Teplota dolní tyče", f->lblDT},
                                      {"Čas ohřevu dolní tyče", f->lblt2}};
    for (TReading& r : readings) {
        QAccessibleInterface* i = Find(tree, QAccessible::StaticText, U(r.name));
        ASSERT_NE(i, nullptr) << r.name;
        r.object = i->object();
    }

    TAnnouncementLog log;
    // A thin lower rod at tenfold speed: the upper rod is full after 0.3 s
    // and then still, the lower one keeps changing for 3 s.
    f->TrackBar1->Scrolled(2);
    f->trcS2->Scrolled(10);
    Click(f->Button1);
    QElapsedTimer run;
    run.start();
    while (f->Timer1->Enabled() && run.elapsed() < 30000) RunEventsFor(10);
    const double seconds = run.elapsed() / 1000.0;
    ASSERT_FALSE(f->Timer1->Enabled()) << "the run did not end";
    // The last announcement follows a calm pause after the last change;
    // another pause, and what changes next is heard at once.
    RunEventsFor(5500);

    for (const TReading& r : readings) {
        SCOPED_TRACE(r.name);
        const auto said = TAnnouncementLog::Of(r.object);
        ASSERT_FALSE(said.empty());
        EXPECT_LE(double(said.size()), std::ceil(seconds) + 2) << "run of " << seconds << " s";
        for (size_t k = 1; k < said.size(); ++k)
            EXPECT_GE(said[k].at - said[k - 1].at, 950) << "announcements " << k - 1 << " and " << k;
        EXPECT_EQ(said.back().text, QString::fromStdString(Cp1250ToUtf8(r.label->Caption())));
    }
    EXPECT_EQ(TAnnouncementLog::Of(readings[0].object).back().text, U("100 °C"));
    EXPECT_EQ(TAnnouncementLog::Of(readings[1].object).back().text, U("3.00 s"));
    EXPECT_EQ(TAnnouncementLog::Of(readings[3].object).back().text, U("30.00 s"));
    // The lower rod's time was heard while it was changing, not only at the end.
    EXPECT_GE(TAnnouncementLog::Of(readings[3].object).size(), 2u);

    // What Orca speaks: one sentence a pause, each reading that changed by
    // name and value, the last one with the final values.
    const auto sentences = TAnnouncementLog::Of(nullptr);
    ASSERT_GE(sentences.size(), 2u);
    for (size_t k = 1; k < sentences.size(); ++k)
        EXPECT_GE(sentences[k].at - sentences[k - 1].at, 950) << "sentences " << k - 1 << " and " << k;
    EXPECT_TRUE(sentences.front().text.startsWith(U("Teplota horní tyče "))) << sentences.front().text.toStdString();
    EXPECT_TRUE(sentences.back().text.contains(U("Teplota dolní tyče 100 °C, Čas ohřevu dolní tyče 30.00 s")))
        << sentences.back().text.toStdString();

    // Reset clears the readings; that is heard in one sentence at once (the
    // last was a calm pause ago), and a label that is not live speaks up at
    // once too.
    const size_t before = TAnnouncementLog::Of(readings[2].object).size();
    Click(f->Button3);
    RunEventsFor(50);  // the sentence has every reading the click changed
    EXPECT_EQ(TAnnouncementLog::Of(readings[2].object).size(), before + 1);
    EXPECT_EQ(TAnnouncementLog::Of(nullptr).back().text,
              U("Teplota horní tyče 0 °C, Čas ohřevu horní tyče 0 s, Teplota dolní tyče 0 °C, Čas ohřevu dolní tyče 0 s"));
    EXPECT_EQ(TAnnouncementLog::Of(readings[2].object).back().text, U("0 °C"));
    QAccessibleInterface* crossSection = Find(tree, QAccessible::StaticText, U("1.00"));
    ASSERT_NE(crossSection, nullptr);
    const size_t said = TAnnouncementLog::Of(crossSection->object()).size();
    f->trcS2->Scrolled(55);
    ASSERT_EQ(TAnnouncementLog::Of(crossSection->object()).size(), said + 1);
    EXPECT_EQ(TAnnouncementLog::Of(crossSection->object()).back().text, U("5.50"));
}

// Orca reads a notification's name only when it gets to its event, late on
// a busy machine: the confirmation of a key on the focused button is still
// there to read after the readings that follow it at once were said.
qint64 AnnouncerPause() { return TAnnouncer::MaxPauseMs + 500; }

TEST_F(Accessibility, ConfirmationOutlastsTheReadingsThatFollowIt) {
    f->trcS2->Scrolled(10);  // a thin lower rod: the run lasts
    Click(f->Button1);
    QWidget* pause = WidgetNamed(*f, "Button2");
    ASSERT_NE(pause, nullptr);
    QApplication::setActiveWindow(pause->window());
    pause->setFocus();
    ASSERT_TRUE(pause->hasFocus());

    TAnnouncementLog log;
    Click(f->Button2);  // Pokračovat
    RunEventsFor(50);
    Click(f->Button2);  // Pauza, and the run goes on
    RunEventsFor(AnnouncerPause());

    const auto sentences = TAnnouncementLog::Of(nullptr);
    auto said = [&](const QString& text) {
        return std::find_if(sentences.begin(), sentences.end(), [&](const TAnnouncement& a) { return a.text == text; });
    };
    const auto confirmed = said(U("Pauza"));
    ASSERT_NE(confirmed, sentences.end());
    ASSERT_NE(said(U("Pokračovat")), sentences.end());
    const auto readings = std::find_if(confirmed, sentences.end(), [](const TAnnouncement& a) {
        return a.text.startsWith(U("Teplota"));
    });
    ASSERT_NE(readings, sentences.end()) << "no readings were said after Pauza";
    EXPECT_NE(readings->shown, confirmed->shown);
    EXPECT_EQ(confirmed->shown->text(QAccessible::Name), U("Pauza"));
}

}  // namespace
