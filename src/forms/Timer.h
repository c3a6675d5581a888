#pragma once
#include "forms/Component.h"
#include "forms/native/Native.h"

#include <memory>

// A message-driven timer of the user-interface thread: OnTimer runs between
// other events, never beside them.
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
    // One timer event, as the native timer delivers it.
    void Tick();

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

private:
    bool FEnabled = true;
    unsigned FInterval = 1000;
    std::unique_ptr<native::TNativeTimer> FNative;
};
