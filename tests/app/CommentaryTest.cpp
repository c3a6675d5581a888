// The hover picture control and the commentary buttons built from it.
#include "AppTestSupport.h"
#include "app/Obrazky.h"
#include "forms/Design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace apptest;

// Keeps one letter and the sender for each event in arrival order, so a single comparison of the
// list checks kind, order, count and sender together.
struct TEventLog {
    std::vector<std::pair<char, TObject*>> events;
    void Enter(TObject* sender) { events.push_back({'E', sender}); }
    void Leave(TObject* sender) { events.push_back({'L', sender}); }
    void Clicked(TObject* sender) { events.push_back({'C', sender}); }
};

TEST(HoverImage, RaisesPointerEventsWithItselfAsSender) {
    TEventLog log;
    TImage2 image(nullptr);
    image.SetBounds(0, 0, 20, 10);
    image.OnMouseEnter = TNotifyEvent(&log, &TEventLog::Enter);
    image.OnMouseLeave = TNotifyEvent(&log, &TEventLog::Leave);
    image.OnClick = TNotifyEvent(&log, &TEventLog::Clicked);
    Send(&image, CM_MOUSEENTER);
    Send(&image, CM_MOUSELEAVE);
    // A second leave with no enter between is reported again: each message raises its own event,
    // and the test expects no pairing of the two.
    Send(&image, CM_MOUSELEAVE);
    // Other messages still reach the picture: a click inside, none outside.
    ClickAt(&image, 19, 9);
    // The control is 20 by 10, so x runs 0 to 19 and y 0 to 9. The click before hit the last pixel
    // inside; x = 20 is the first one outside, and y = -1 lies just above the top edge.
    ClickAt(&image, 20, 5);
    ClickAt(&image, 5, -1);
    const std::vector<std::pair<char, TObject*>> expected = {
        {'E', &image}, {'L', &image}, {'L', &image}, {'C', &image}};
    EXPECT_EQ(log.events, expected);
}

TEST(HoverImage, WithoutHandlersNothingHappens) {
    TEventLog log;
    TImage2 image(nullptr);
    image.SetBounds(0, 0, 20, 10);
    image.OnClick = TNotifyEvent(&log, &TEventLog::Clicked);
    // The enter and leave handlers are unset here, so the control has to cope with empty events.
    // OnClick is set to show that the log itself works.
    EXPECT_NO_THROW(Send(&image, CM_MOUSEENTER));
    EXPECT_NO_THROW(Send(&image, CM_MOUSELEAVE));
    EXPECT_TRUE(log.events.empty());
    ClickAt(&image, 1, 1);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(HoverImage, RegisteredForLayoutsAndTheDesigner) {
    Register();
    const std::vector<std::string> page = ComponentsOnPage("Additional");
    EXPECT_NE(std::find(page.begin(), page.end(), "TImage2"), page.end());
    const TComponentFactory* factory = FindComponentClass("TImage2");
    ASSERT_NE(factory, nullptr);
    // Built with no owner, so the unique_ptr is what frees it.
    std::unique_ptr<TComponent> made((*factory)(nullptr));
    EXPECT_NE(dynamic_cast<TImage2*>(made.get()), nullptr);
}

// Each test gets its own window instead of the shared Form1, so a button left lit by one test
// can't affect the next.
class CommentaryButtons : public ::testing::Test {
protected:
    void SetUp() override { f = NewMainWindow(); }
    void Hover(TImage2* image, bool in) { Send(image, in ? CM_MOUSEENTER : CM_MOUSELEAVE); }
    std::unique_ptr<TForm1> f;
};

TEST_F(CommentaryButtons, LightUpUnderThePointer) {
    struct TRow {
        TImage2* button;
        const TImage* lit;
        const TImage* normal;
        int width;
    };
    for (const TRow& row : {TRow{f->Image21, f->KomCer, f->Kom, 94}, TRow{f->Image22, f->KomCerNop, f->KomNop, 25}}) {
        SCOPED_TRACE(row.button->Name());
        const int left = row.button->Left(), top = row.button->Top();
        Hover(row.button, true);
        EXPECT_EQ(row.button->Picture(), row.lit->Picture());
        EXPECT_EQ(row.button->Width(), row.width);
        // Lit pictures are 26 high and normal ones 27, so the height shows that the button took on
        // the size of its new picture as well as the picture itself.
        EXPECT_EQ(row.button->Height(), 26);
        Hover(row.button, false);
        EXPECT_EQ(row.button->Picture(), row.normal->Picture());
        EXPECT_EQ(row.button->Height(), 27);
        EXPECT_EQ(row.button->Left(), left);
        EXPECT_EQ(row.button->Top(), top);
        // The pictures it copies from stay hidden and unchanged.
        EXPECT_FALSE(row.lit->Visible());
        EXPECT_EQ(row.lit->Height(), 26);
    }
}

TEST_F(CommentaryButtons, QuickPassesOverBothEndNormal) {
    // The pointer sweeps from one button to the other and out again.
    for (int i = 0; i < 5; ++i) {
        Hover(f->Image21, true);
        // This enter arrives before the first button's leave, so both are lit at once and each
        // must go back to its own picture.
        Hover(f->Image22, true);
        Hover(f->Image21, false);
        // Entering a button that is already lit must not stack up: the one leave below has to be
        // enough.
        Hover(f->Image22, true);
        Hover(f->Image22, false);
    }
    EXPECT_EQ(f->Image21->Picture(), f->Kom->Picture());
    EXPECT_EQ(f->Image22->Picture(), f->KomNop->Picture());
    EXPECT_EQ(f->Image21->Height(), 27);
    EXPECT_EQ(f->Image22->Height(), 27);
    EXPECT_EQ(f->Image21->Width(), 94);
    EXPECT_EQ(f->Image22->Width(), 25);
}

TEST_F(CommentaryButtons, PlayRestartAndStop) {
    // Must exist before the first click, or the sound would go to the real output. It also owns
    // the list that events refers to.
    TSoundCapture sound;
    auto& events = *sound.events;
    Click(f->Image21);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].play);
    ASSERT_NE(events[0].pcm, nullptr);
    EXPECT_EQ(events[0].pcm->Samples.size(), 1451041u);
    EXPECT_EQ(events[0].pcm->SampleRate, 44100);
    EXPECT_EQ(events[0].pcm->Channels, 1);
    EXPECT_EQ(events[0].pcm->BitsPerSample, 16);

    // Again: the recording begins anew, replacing the one playing.
    Hover(f->Image21, true);
    Click(f->Image21);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].play);
    // Compares the pointers, not the samples: the second play hands over the very same recording
    // object.
    EXPECT_EQ(events[1].pcm, events[0].pcm);

    // Reset and the run controls leave the commentary alone.
    Click(f->Button1);
    Click(f->Button2);
    Click(f->Button3);
    EXPECT_EQ(events.size(), 2u);

    Click(f->Image22);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[2].play);
}

TEST_F(CommentaryButtons, StopWithNothingPlayingIsHarmless) {
    TSoundCapture sound;
    EXPECT_NO_THROW(Click(f->Image22));
    EXPECT_NO_THROW(Click(f->Image22));
    // Leaves open whether a stop is passed on when nothing plays; the list may be empty, but it
    // must hold no play.
    for (const TSoundEvent& e : *sound.events) EXPECT_FALSE(e.play);
    Click(f->Image21);
    ASSERT_FALSE(sound.events->empty());
    EXPECT_TRUE(sound.events->back().play);
}

TEST_F(CommentaryButtons, ClicksOutsideThePictureDoNothing) {
    TSoundCapture sound;
    // The pictures are 94 and 25 wide, so these x values are the first ones past the right edge.
    ClickAt(f->Image21, 94, 5);
    ClickAt(f->Image22, 25, 5);
    // Lit, the button is a pixel shorter.
    Hover(f->Image21, true);
    ClickAt(f->Image21, 5, 26);
    EXPECT_TRUE(sound.events->empty());
    Hover(f->Image21, false);
    // The same point as before, now inside: the normal picture is 27 high, so row 26 is its last.
    // This click alone accounts for the single event.
    ClickAt(f->Image21, 5, 26);
    EXPECT_EQ(sound.events->size(), 1u);
}

}  // namespace
