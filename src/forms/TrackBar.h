#pragma once
#include "forms/Control.h"

// A slider. OnChange follows every scroll notification, also when the
// position stays where it was (a drag released, a key at the end).
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* owner);
    const char* ClassName() const override { return "TTrackBar"; }

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);  // clamped to Min..Max
    int Frequency() const { return FFrequency; }
    void SetFrequency(int v);
    int LineSize() const { return FLineSize; }
    int PageSize() const { return FPageSize; }
    void SetLineSize(int v);
    void SetPageSize(int v);
    bool TicksBelow() const { return FTicksBelow; }
    void SetTicksBelow(bool v);

    TNotifyEvent OnChange;

    // A scroll notification from the user: keys, pointer or wheel moved
    // the thumb to `position` (possibly where it already was).
    void Scrolled(int position);
    // Keyboard as the native slider does it: Left/Up and PageUp decrease,
    // Right/Down and PageDown increase, Home and End go to the ends.
    enum class TScrollKey { LineUp, LineDown, PageUp, PageDown, Home, End };
    void ScrollBy(TScrollKey key);

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

private:
    int FMin = 0, FMax = 10, FPosition = 0;
    int FFrequency = 1, FLineSize = 1, FPageSize = 2;
    bool FTicksBelow = true;
};
