/*
 * Gathers the live readings that changed and tells the form one sentence for all of them. Changed
 * notes the reading and starts the timer; Wake stops the timer again and Announce builds the
 * sentence in the order of the control tree. FLastNs and FPauseMs, set by one sentence, decide how
 * long the next one waits.
 */
#include "forms/Announcer.h"

#include "forms/Control.h"
#include "forms/Form.h"

#include <algorithm>
#include <vector>

namespace {
void LiveReadings(const TWinControl& parent, std::vector<TControl*>& list) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (c->AccessibleLive()) list.push_back(c);
        if (auto* win = dynamic_cast<TWinControl*>(c)) LiveReadings(*win, list);
    }
}
}  // namespace

TAnnouncer::TAnnouncer(TForm& form) : FForm(form) {}
TAnnouncer::~TAnnouncer() = default;

void TAnnouncer::Changed(const TControl& reading) {
    FChanged.insert(&reading);
    if (FTimer && FTimer->Enabled()) return;  // it will say the newest texts
    // Never at once: the event that changes one reading goes on to change
    // the others, and the sentence has them all.
    std::int64_t waitMs = 1;
    // Waits out the rest of the last sentence's pause: of 2000 ms with 500 gone, 1500 are left;
    // once the pause is over, 1 ms.
    if (FSpoken) waitMs = std::max(waitMs, FPauseMs - (native::MonotonicNanoseconds() - FLastNs) / 1000000);
    if (!FTimer) {
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = TNotifyEvent(this, &TAnnouncer::Wake);
    }
    FTimer->SetInterval(unsigned(waitMs));
    FTimer->SetEnabled(true);
}

void TAnnouncer::Wake(TObject*) {
    FTimer->SetEnabled(false);
    Announce();
}

void TAnnouncer::Announce() {
    std::vector<TControl*> readings;
    LiveReadings(FForm, readings);
    std::string text;
    std::vector<TControl*> told;
    for (TControl* c : readings) {
        if (!FChanged.count(c) || !c->Visible()) continue;
        std::string& heard = FTold[c];
        // A reading that is back at the text last heard is not said again.
        if (heard == c->Caption()) continue;
        heard = c->Caption();
        if (!text.empty()) text += ", ";
        text += c->AccessibleName().empty() ? c->Caption() : c->AccessibleName() + " " + c->Caption();
        told.push_back(c);
    }
    FChanged.clear();
    if (text.empty()) return;
    FText = text;
    FSpoken = true;
    FLastNs = native::MonotonicNanoseconds();
    FPauseMs = std::clamp<std::int64_t>(MsPerCharacter * std::int64_t(text.size()), CalmMs, MaxPauseMs);
    // Announced may run code that frees the form; the pointers in told are not touched after that.
    auto alive = FForm.LifeToken();
    FForm.Announced();
    for (TControl* c : told) {
        if (alive.expired()) return;
        c->Announced();
    }
}
