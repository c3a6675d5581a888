// Seeded random user input: clicks, slider moves, timer events and pointer
// passes, each checked against a shadow of what the window must show.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace apptest;

// Generate draws each kind, Describe names it in a failure report and Apply carries it out, so a
// new kind needs a branch in all three.
enum class TKind { Start, Pause, Reset, Section, SectionKey, Speed, SpeedKey, Events, Hover, ClickPicture };

struct TAction {
    TKind kind;
    // The meaning depends on the kind: a is a slider position, a key index, an event count, a
    // picture (0 Image21, 1 Image22) or a ClickTargets index. For Hover, b is 1 on entry and 0 on
    // leaving; for ClickPicture, b and c are the point clicked.
    int a = 0, b = 0, c = 0;
};

// Graphic controls a stray click may land on; never the close glyph.
const char* const ClickTargets[] = {"Image1", "Shape1", "Shape2", "lblHT", "lblt1", "lblDT", "lblt2",
                                    "Label5", "Label6", "Teplo1", "Teplo2", "lblNazev1", "Label1",
                                    "lblNazev2", "Label3", "Label9", "Label10", "Label13", "KomCerNop",
                                    "KomNop", "KomCer", "Kom", "Image21", "Image22", "Label2",
                                    "Label4", "Label11", "Label7", "Label8", "Label12"};
// Generate draws a target index below this count, so adding or removing a name changes which
// actions a given seed produces.
constexpr int ClickTargetCount = int(sizeof ClickTargets / sizeof *ClickTargets);

// Indexed by the same 0 to 5 that Scroll switches on and Apply casts to TTrackBar::TScrollKey, so
// the three orders must agree.
const char* const KeyNames[] = {"LineUp", "LineDown", "PageUp", "PageDown", "Home", "End"};

std::string Describe(const TAction& x) {
    std::ostringstream s;
    switch (x.kind) {
    case TKind::Start: s << "click Start"; break;
    case TKind::Pause: s << "click Pauza/Pokracovat"; break;
    case TKind::Reset: s << "click Reset"; break;
    case TKind::Section: s << "trcS2 scrolled to " << x.a; break;
    case TKind::SectionKey: s << "trcS2 key " << KeyNames[x.a]; break;
    case TKind::Speed: s << "TrackBar1 scrolled to " << x.a; break;
    case TKind::SpeedKey: s << "TrackBar1 key " << KeyNames[x.a]; break;
    case TKind::Events: s << x.a << " timer event(s)"; break;
    case TKind::Hover: s << "pointer " << (x.b ? "into " : "out of ") << (x.a ? "Image22" : "Image21"); break;
    case TKind::ClickPicture: s << "click " << ClickTargets[x.a] << " at (" << x.b << "," << x.c << ")"; break;
    }
    return s.str();
}

std::vector<TAction> Generate(std::uint32_t seed, int count) {
    std::mt19937 rng(seed);
    // Takes the raw engine output modulo n, because the standard fixes the sequence of
    // std::mt19937 but not the results of its distributions; a seed thus gives the same actions
    // with any conforming library. n must be positive.
    auto below = [&](int n) { return int(rng() % std::uint32_t(n)); };
    std::vector<TAction> actions;
    actions.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The thresholds are cumulative, in thousandths: Start takes 12 rolls of 1000, Pause the
        // next 23, Reset 8, and timer events the last 600. Braced initialisers are evaluated left
        // to right, so the order of the draws within one action is fixed too.
        const int roll = below(1000);
        TAction x{TKind::Events};
        if (roll < 12) x = {TKind::Start};
        else if (roll < 35) x = {TKind::Pause};
        else if (roll < 43) x = {TKind::Reset};
        else if (roll < 70) x = {TKind::Section, 10 + below(91)};
        else if (roll < 90) x = {TKind::SectionKey, below(6)};
        else if (roll < 120) x = {TKind::Speed, below(3)};
        else if (roll < 135) x = {TKind::SpeedKey, below(6)};
        else if (roll < 250) x = {TKind::Hover, below(2), below(2)};
        else if (roll < 400) x = {TKind::ClickPicture, below(ClickTargetCount), below(104) - 4, below(36) - 4};
        else x = {TKind::Events, below(10) == 0 ? 1 + below(300) : 1 + below(12)};
        actions.push_back(x);
    }
    return actions;
}

// Predicts a key press without asking the slider: the up keys lower the position and the result is
// clamped. With limits 10 to 100 and a page of 2, PageUp at 11 gives 9, which becomes 10.
int Scroll(int position, int min, int max, int line, int page, int key) {
    switch (key) {
    case 0: position -= line; break;
    case 1: position += line; break;
    case 2: position -= page; break;
    case 3: position += page; break;
    case 4: position = min; break;
    default: position = max; break;
    }
    return std::clamp(position, min, max);
}

// What the window must show, kept from the actions alone.
struct TShadow {
    TRunState state = TRunState::Idle;
    std::string pauseCaption = "Pauza";
    float ticks = 0;
    float step = 1.0f;
    int speed = 1;
    int lower = 100;
    // The literal is split because a hex escape takes every hex digit that follows, so the C would
    // be read as part of it. The third value is the bar width, 0 in a new window but 1 after
    // Reset.
    TRodScreen upperRod{"0 \xB0" "C", "0 s", 0, 65, 65};
    TRodScreen lowerRod{"0 \xB0" "C", "0 s", 0, 65, 65};
    bool shownIsModel = false;  // the readings are a timer event's, for the current sizes
    bool lit[2] = {false, false};
    int plays = 0, stops = 0;
};

class TRandomSession {
public:
    TRandomSession() : f(NewMainWindow()) {}

    // Applies one action; an error text when the window disagrees with the shadow.
    std::optional<std::string> Apply(const TAction& x) {
        // Each case drives the window and makes the same change to the shadow by rules written
        // here. The only thing taken from the window is whether a control is enabled, which
        // decides if the action has any effect.
        switch (x.kind) {
        case TKind::Start:
            Click(f->Button1);
            s.state = TRunState::Running;
            s.ticks = 0;
            s.shownIsModel = false;
            break;
        case TKind::Pause:
            if (!f->Button2->Enabled()) break;  // a disabled button takes no clicks
            Click(f->Button2);
            if (s.state == TRunState::Running) {
                s.state = TRunState::Paused;
                s.pauseCaption = Continue;
            } else {
                s.state = TRunState::Running;
                s.pauseCaption = "Pauza";
            }
            break;
        case TKind::Reset:
            Click(f->Button3);
            s.state = TRunState::Idle;
            s.pauseCaption = "Pauza";
            s.ticks = 0;
            s.upperRod = {"0 \xB0" "C", "0 s", 1, 65, 65};
            s.lowerRod = {"0 \xB0" "C", "0 s", 1, RodThickness(s.lower), RodThickness(s.lower)};
            s.shownIsModel = false;
            break;
        case TKind::Section:
        case TKind::SectionKey:
            if (!f->trcS2->Enabled()) break;
            if (x.kind == TKind::Section) f->trcS2->Scrolled(x.a);
            else f->trcS2->ScrollBy(TTrackBar::TScrollKey(x.a));
            s.lower = x.kind == TKind::Section ? x.a : Scroll(s.lower, 10, 100, 1, 2, x.a);
            // Only the bar widths go to 0; the temperature and time texts stay. They belong to the
            // old size from here on, so shownIsModel goes false until the next timer event.
            s.upperRod.barWidth = 0;
            s.lowerRod.barWidth = 0;
            s.lowerRod.barHeight = s.lowerRod.bodyHeight = RodThickness(s.lower);
            s.shownIsModel = false;
            break;
        case TKind::Speed:
        case TKind::SpeedKey:
            if (x.kind == TKind::Speed) f->TrackBar1->Scrolled(x.a);
            else f->TrackBar1->ScrollBy(TTrackBar::TScrollKey(x.a));
            s.speed = x.kind == TKind::Speed ? x.a : Scroll(s.speed, 0, 2, 1, 1, x.a);
            s.step = s.speed == 0 ? 0.5f : s.speed == 1 ? 1.0f : 10.0f;
            break;
        case TKind::Events:
            // The batch ends early once the run finishes and the timer goes off, so an action of
            // 300 events may deliver fewer, and none at all while idle or paused.
            for (int i = 0; i < x.a && f->Timer1->Enabled(); ++i) {
                f->Timer1->Tick();
                s.ticks = NextTicks(s.ticks, s.step);
                s.upperRod = ModelRod(100, s.ticks);
                s.lowerRod = ModelRod(s.lower, s.ticks);
                s.shownIsModel = true;
                if (RunFinished(ReadRodAt(100, s.ticks), ReadRodAt(s.lower, s.ticks))) s.state = TRunState::Idle;
                // Checking after each event, not once per batch, catches a wrong reading that
                // later events would overwrite, and names the event.
                if (auto error = Check()) return "after event " + std::to_string(i + 1) + ": " + *error;
            }
            break;
        case TKind::Hover:
            Send(x.a ? f->Image22 : f->Image21, x.b ? CM_MOUSEENTER : CM_MOUSELEAVE);
            s.lit[x.a] = x.b != 0;
            break;
        case TKind::ClickPicture: {
            const std::string name = ClickTargets[x.a];
            // The cast is unchecked, so every name in ClickTargets must belong to a component of
            // the form that really is a TControl.
            ClickAt(static_cast<TControl*>(f->FindComponent(name)), x.b, x.c);
            const bool second = name == "Image22";
            if (name == "Image21" || second) {
                // The picture is 27 high normally and 26 while lit, so a click at y = 26 counts
                // only when unlit. Generated points span -4 to 99 by -4 to 31, so some miss the 94
                // or 25 wide button and must make no sound.
                const int width = second ? 25 : 94, height = s.lit[second] ? 26 : 27;
                if (x.b >= 0 && x.c >= 0 && x.b < width && x.c < height) ++(second ? s.stops : s.plays);
            }
            break;
        }
        }
        return Check();
    }

    std::optional<std::string> Check() const {
        std::ostringstream e;
        const auto state = RunStateOf(*f);
        if (!state) e << "no run state fits (timer " << f->Timer1->Enabled() << ", pause button "
                      << f->Button2->Enabled() << " \"" << f->Button2->Caption() << "\", sliders "
                      << f->trcS1->Enabled() << f->trcS2->Enabled() << "); ";
        else if (*state != s.state) e << "state " << *state << ", expected " << s.state << "; ";
        if (f->Button2->Caption() != s.pauseCaption)
            e << "pause caption \"" << f->Button2->Caption() << "\", expected \"" << s.pauseCaption << "\"; ";
        if (ElapsedTicks != s.ticks) e << "ElapsedTicks " << ElapsedTicks << ", expected " << s.ticks << "; ";
        if (TickStep != s.step) e << "TickStep " << TickStep << ", expected " << s.step << "; ";
        if (UpperRod(*f) != s.upperRod) e << "upper rod " << UpperRod(*f) << ", expected " << s.upperRod << "; ";
        if (LowerRod(*f) != s.lowerRod) e << "lower rod " << LowerRod(*f) << ", expected " << s.lowerRod << "; ";
        // Skipped after Start, Reset or a move of the lower slider, when the readings on screen
        // are no longer those for ElapsedTicks and the current sizes.
        if (s.shownIsModel) {
            // Straight from the model at the window's own time, as a second opinion.
            if (UpperRod(*f) != ModelRod(100, ElapsedTicks) || LowerRod(*f) != ModelRod(s.lower, ElapsedTicks))
                e << "readings differ from the model at ElapsedTicks " << ElapsedTicks << "; ";
        }
        if (f->Teplo1->Width() > f->Shape1->Width() || f->Teplo2->Width() > f->Shape2->Width())
            e << "a bar is wider than its rod; ";
        if (f->trcS2->Position() != s.lower) e << "trcS2 at " << f->trcS2->Position() << "; ";
        if (f->lblNazev2->Caption() != CrossSectionText(s.lower, RegionalDecimalSeparator()) ||
            f->Label8->Caption() != CrossSectionUnitText(s.lower, RegionalDecimalSeparator()) ||
            f->Label12->Left() != f->Label8->Left() + f->Label8->Width() + 2)
            e << "cross-section texts for " << s.lower << " wrong; ";
        // Index 0 is Image21 and 1 is Image22 in all three arrays, the same order as s.lit and the
        // a of a Hover action.
        const TImage2* buttons[2] = {f->Image21, f->Image22};
        const TImage* lit[2] = {f->KomCer, f->KomCerNop};
        const TImage* normal[2] = {f->Kom, f->KomNop};
        for (int i = 0; i < 2; ++i) {
            const TImage* shows = s.lit[i] ? lit[i] : normal[i];
            if (buttons[i]->Picture().Name() != shows->Picture().Name() ||
                buttons[i]->Height() != (s.lit[i] ? 26 : 27))
                e << buttons[i]->Name() << " shows " << buttons[i]->Picture().Name() << " at height "
                  << buttons[i]->Height() << "; ";
        }
        int plays = 0, stops = 0;
        for (const TSoundEvent& ev : *sound.events) ++(ev.play ? plays : stops);
        if (plays != s.plays || stops != s.stops)
            e << "sound: " << plays << " plays and " << stops << " stops, expected " << s.plays << " and "
              << s.stops << "; ";
        const std::string text = e.str();
        if (text.empty()) return std::nullopt;
        return text;
    }

private:
    // Must stay declared before f: members are built in this order and destroyed in reverse, so
    // the capture exists before the window is created and until it is gone.
    TSoundCapture sound;
    std::unique_ptr<TForm1> f;
    TShadow s;
};

struct TFailure {
    size_t index;
    std::string message;
};

std::optional<TFailure> Replay(const std::vector<TAction>& actions) {
    TRandomSession session;
    for (size_t i = 0; i < actions.size(); ++i)
        if (auto error = session.Apply(actions[i])) return TFailure{i, *error};
    return std::nullopt;
}

// Drops chunks of actions, then single ones, while the failure stays; bounded in time.
std::vector<TAction> Shorten(std::vector<TAction> actions) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The chunk halves down to 1; dividing 1 by 2 gives 0, which ends the loop, and a sequence of
    // one action is returned untouched.
    for (size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at + chunk <= actions.size();) {
            if (std::chrono::steady_clock::now() > deadline) return actions;
            std::vector<TAction> fewer(actions.begin(), actions.begin() + long(at));
            fewer.insert(fewer.end(), actions.begin() + long(at + chunk), actions.end());
            if (auto failure = Replay(fewer)) {
                // Actions after the failing one are never reached, so they go too. The position
                // stays put because the following chunk has moved into its place: dropping 0 to 3
                // of 8 leaves the old 4 to 7 at 0. Any failure counts, even one with another
                // message.
                fewer.resize(failure->index + 1);
                actions = std::move(fewer);
            } else {
                at += chunk;
            }
        }
    }
    return actions;
}

// Windows-1250 bytes shown as escapes, so the report reads the same anywhere.
std::string Printable(const std::string& text) {
    std::string out;
    // The unsigned type matters: where char is signed, byte 0xB0 would be negative, pass the test
    // below and go out raw. As it is, it becomes four plain characters, a backslash and xB0.
    for (unsigned char ch : text) {
        if (ch < 0x80) {
            out += char(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        }
    }
    return out;
}

TEST(RandomInput, WindowAlwaysAgreesWithTheRunTable) {
    std::uint32_t seed = 20240611;
    if (const char* env = std::getenv("RANDOM_INPUT_SEED")) seed = std::uint32_t(std::strtoul(env, nullptr, 0));
    RecordProperty("seed", std::to_string(seed));
    std::vector<TAction> actions = Generate(seed, 20000);
    const auto failure = Replay(actions);
    if (!failure) return;

    // Must come before the report, which takes actions.back() as the failing action; it also gives
    // Shorten less to replay.
    actions.resize(failure->index + 1);
    const std::vector<TAction> shortest = Shorten(actions);
    // The shortened sequence may fail in a different way from the first one, so its own message is
    // fetched for the report.
    const auto again = Replay(shortest);
    std::ostringstream report;
    report << "RANDOM_INPUT_SEED=" << seed << ": action " << failure->index << " (" << Describe(actions.back())
           << "): " << failure->message << "\nShortest failing sequence found (" << shortest.size()
           << " actions):\n";
    for (const TAction& x : shortest) report << "  " << Describe(x) << "\n";
    if (again) report << "which fails with: " << again->message;
    ADD_FAILURE() << Printable(report.str());
}

}  // namespace
