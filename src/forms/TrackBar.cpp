/*
 * Holds a slider's range and position so that FMin <= FPosition <= FMax after every setter. Code
 * and layouts go through the setters, which do not raise OnChange. User input goes through
 * Scrolled, directly or by way of ScrollBy, and does raise it.
 */
#include "forms/TrackBar.h"

#include <algorithm>

static TRegisterClass<TTrackBar> registerTrackBar("TTrackBar");

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {}

void TTrackBar::SetMin(int v) {
    if (v == FMin) return;
    FMin = v;
    // A minimum above the maximum pushes the maximum up first, since std::clamp needs its bounds
    // in order. From 0..10 at 5, SetMin(20) gives 20..20 at 20.
    FMax = std::max(FMax, FMin);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Changed(native::chState);
}

void TTrackBar::SetMax(int v) {
    if (v == FMax) return;
    FMax = v;
    FMin = std::min(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Changed(native::chState);
}

void TTrackBar::SetPosition(int v) {
    v = std::clamp(v, FMin, FMax);
    if (v == FPosition) return;
    FPosition = v;
    Changed(native::chState);
}

void TTrackBar::SetFrequency(int v) {
    Assign(FFrequency, v, native::chState);
}

// At least 1, so that a key step cannot stand still or run backwards.
void TTrackBar::SetLineSize(int v) { Assign(FLineSize, std::max(v, 1), native::chState); }
void TTrackBar::SetPageSize(int v) { Assign(FPageSize, std::max(v, 1), native::chState); }
void TTrackBar::SetTicksBelow(bool v) { Assign(FTicksBelow, v, native::chState); }

void TTrackBar::Scrolled(int position) {
    if (!Enabled()) return;
    SetPosition(position);
    // Comes last, so the handler already reads the new position.
    OnChange(this);
}

void TTrackBar::ScrollBy(TScrollKey key) {
    int p = FPosition;
    switch (key) {
    case TScrollKey::LineUp: p -= FLineSize; break;
    case TScrollKey::LineDown: p += FLineSize; break;
    case TScrollKey::PageUp: p -= FPageSize; break;
    case TScrollKey::PageDown: p += FPageSize; break;
    case TScrollKey::Home: p = FMin; break;
    case TScrollKey::End: p = FMax; break;
    }
    // Page down from 9 with page size 2 in 0..10 gives 11, cut to 10.
    Scrolled(std::clamp(p, FMin, FMax));
}

bool TTrackBar::ReadProperty(const std::string& name, const TPropertyValue& value) {
    // Values apply in reading order: Position 50 read before Max 100 is clamped to the default
    // maximum of 10.
    if (name == "Min") SetMin(value.AsInt());
    else if (name == "Max") SetMax(value.AsInt());
    else if (name == "Position") SetPosition(value.AsInt());
    else if (name == "Frequency") SetFrequency(value.AsInt());
    else if (name == "LineSize") SetLineSize(value.AsInt());
    else if (name == "PageSize") SetPageSize(value.AsInt());
    else if (name == "TickMarks") {
        const std::string t = value.AsString();
        if (t == "tmBottomRight") SetTicksBelow(true);
        else if (t == "tmTopLeft") SetTicksBelow(false);
        else value.Fail("unknown tick marks \"" + t + "\"");
    } else if (name == "Orientation") {
        if (value.AsString() != "trHorizontal") value.Fail("only trHorizontal is supported");
    } else if (name == "OnChange") OnChange = value.AsNotifyEvent();
    else return TWinControl::ReadProperty(name, value);
    return true;
}
