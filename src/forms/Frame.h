#pragma once
// Frame batching: what a timer event's handlers change is painted at once
// when they are done, in one frame, not on later turns of the message loop
// (a hundred times a second, each turn a wake-up and a poll). Backends only
// flush (TNativeControl::PaintNow); the framework gathers.
#include "forms/Canvas.h"

#include <memory>
#include <vector>

class TWinControl;

class TFrame {
public:
    // Frames nest; the outermost paints when it ends.
    TFrame();
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    static bool Active();
    // Keeps `r` (client pixels of `control`) for the end of the frame.
    static void Invalidate(TWinControl& control, const TRect& r);

    // A modal loop inside a frame (a message box) paints what is pending
    // at once and paints as usual until it ends.
    class TSuspended {
    public:
        TSuspended();
        ~TSuspended();
        TSuspended(const TSuspended&) = delete;
        TSuspended& operator=(const TSuspended&) = delete;

    private:
        const int FDepth;
    };

private:
    static void PaintPending();
};
