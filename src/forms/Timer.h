#pragma once
#include "forms/Component.h"
#include "forms/native/Native.h"

#include <cstdint>
#include <memory>

// A message-driven timer of the user-interface thread: OnTimer runs between
// other events, never beside them.
//
// It keeps its schedule: N events take N intervals of wall time. When the
// system wakes it late by whole intervals (a busy machine, a slow paint),
// the events it owes are delivered at once, up to ten; a longer stall is
// not made up in a burst. So simulated time driven by the events stays
// wall time. Changing the interval or enabling the timer starts a new
// schedule from that moment.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);

    TNotifyEvent OnTimer;
    // One timer event.
    void Tick();
    // The native timer woke up (about one interval after the last wake-up)
    // at `now` on the backend's monotonic clock: delivers the events owed.
    void Wake(std::int64_t nowNs);

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

    static constexpr std::int64_t MaxCatchUp = 10;
    // Disables every timer that exists (the program is over).
    static void StopAll();

private:
    void Restart();
    bool FEnabled = true;
    unsigned FInterval = 1000;
    std::int64_t FStartNs = 0;   // the schedule's origin
    std::int64_t FDelivered = 0; // events delivered since
    unsigned FGeneration = 0;    // a new schedule began
    std::unique_ptr<native::TNativeTimer> FNative;
};
