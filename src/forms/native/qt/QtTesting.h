#pragma once
// For tests over the Qt backend, as native/null/NullBackend.h is for the
// null one: the widget that draws a control (a form's window, a button's
// QPushButton, a graphic control's unshown stand-in); null when it has none.
// Find the control by name (TComponent::FindComponent), never the widget
// by its place or text: siblings may share both.
class QWidget;
class TControl;

namespace native::qt {
QWidget* WidgetOf(const TControl& control);
}
