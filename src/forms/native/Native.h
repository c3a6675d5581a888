#pragma once
// The seam between the framework and a windowing backend, outbound half:
// what the framework asks of the backend. Controls keep their whole state
// themselves; the backend draws from that state and is told what changed.
// What the backend reports goes through native/Inbound.h. Nothing here
// includes a backend's headers.
#include "forms/Canvas.h"
#include "forms/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TControl;
class TForm;
class TTimer;

namespace native {

enum TChange : unsigned {
    chBounds = 1 << 0,
    chVisible = 1 << 1,
    chEnabled = 1 << 2,
    chText = 1 << 3,
    chFont = 1 << 4,
    chColor = 1 << 5,
    chCursor = 1 << 6,
    chPicture = 1 << 7,
    chState = 1 << 8,     // anything else a control draws (slider range, shape pens)
    chZOrder = 1 << 10,   // bring a window to the front
    chShow = 1 << 11,     // a form asks to be shown
    chAccessible = 1 << 12,  // the name assistive technology gives the control
    chTabOrder = 1 << 13,
    chAnnounce = 1 << 14,  // a form: present Announcement(); a live reading: it was in it
};

class TNativeControl {
public:
    virtual ~TNativeControl() = default;
    virtual void Changed(unsigned what) = 0;
    // A windowed control's client pixels `r` need painting, soon. Never
    // called during a timer event: the framework gathers that frame's
    // areas and hands them to PaintNow when its handlers are done.
    virtual void Invalidate(const TRect& r) = 0;
    // The end of a timer event's frame: paint `areas` (client pixels,
    // within the control) now. The controls of one window are told in
    // turn; `more` says another of the same window follows, so a backend
    // that paints a whole window in one go may only mark these and paint
    // with the last.
    virtual void PaintNow(const std::vector<TRect>& areas, bool more) = 0;
};

// Wakes its timer about every `ms` milliseconds, from the message loop, by
// calling inbound::TimerWoke; the timer itself keeps the schedule.
class TNativeTimer {
public:
    virtual ~TNativeTimer() = default;
    virtual void Start(unsigned ms) = 0;  // also restarts a running one
    virtual void Stop() = 0;
};

// A clock that never goes back, in nanoseconds from any origin.
std::int64_t MonotonicNanoseconds();

// Creates the backend's side of a control once it has a parent, or of a
// form at once.
std::unique_ptr<TNativeControl> CreateControl(TControl& control);
std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer);

// Width and height of `text` (Windows-1250) drawn in `font`, in pixels.
struct TTextSize { int Width = 0; int Height = 0; };
TTextSize TextExtent(const TFont& font, const std::string& text);
// Where the byte at `index` (up to the text's size) of `text` starts when
// the canvas draws it from 0, kerning included: a changed reading can then
// keep its unchanged end. Nothing when the backend cannot tell.
std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index);
// (A bitmap-only font drawn above scale 1 in an outline stand-in gets the
// size that gives TApplication::SampleText() the bitmap font's width.)

// The decimal symbol of the user's regional settings, read afresh on each
// call; '.' where it cannot be read or has no Windows-1250 byte.
char RegionalDecimalSeparator();

// The application: started once, before any control exists. The program's
// names (TApplication::Title, ProgramName) are set by then.
void InitializeApplication();
// Whether RunMessageLoop blocks. A desktop backend runs its own loop until
// QuitMessageLoop; where the host owns the loop (a browser) the program
// sets itself up, returns to the host and goes on from its callbacks.
bool LoopBlocks();
// Blocking: returns when QuitMessageLoop is called. Host-owned: hands the
// loop to the host and returns at once.
void RunMessageLoop();
// The program is over: a blocking loop returns; a host's loop calls back
// no more (the framework has stopped the timers and the sound by then).
void QuitMessageLoop();
void ShowMessageBox(const std::string& title, const std::string& text);  // UTF-8, modal

}  // namespace native
