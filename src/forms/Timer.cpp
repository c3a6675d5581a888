#include "forms/Timer.h"

#include <algorithm>

static TRegisterClass<TTimer> registerTimer("TTimer");

TTimer::TTimer(TComponent* owner) : TComponent(owner), FNative(native::CreateTimer(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool v) {
    if (v == FEnabled) return;
    FEnabled = v;
    if (FNative) FNative->Update();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    if (FNative) FNative->Update();
}

void TTimer::Tick() {
    if (FEnabled) OnTimer(this);
}

bool TTimer::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Enabled") SetEnabled(value.AsBool());
    else if (name == "Interval") SetInterval(unsigned(std::max(value.AsInt(), 0)));
    else if (name == "OnTimer") OnTimer = value.AsNotifyEvent();
    else return TComponent::ReadProperty(name, value);
    return true;
}
