#pragma once
// For tests over the Qt backend, as native/null/NullBackend.h is for the
// null one: the widget that draws a control (a form's window, a button's
// QPushButton, a graphic control's unshown stand-in); null when it has none.
// Find the control by name (TComponent::FindComponent), never the widget
// by its place or text: siblings may share both.
#include <chrono>

class QWidget;
class TControl;

namespace native::qt {
QWidget* WidgetOf(const TControl& control);

// A window paints what timer events changed at most once a frame
// (QtFrameClock.h). The frame every window keeps (below zero, as by
// default, its screen's refresh period), and whether a paint of the
// form's window waits for its next frame.
void SetFramePeriod(std::chrono::nanoseconds period);
bool PaintWaiting(const TControl& form);
}
