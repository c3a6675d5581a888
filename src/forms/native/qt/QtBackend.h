#pragma once
// What the Qt backend's own files share; nothing outside native/qt sees it.
#include "forms/Control.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace native {

// Every control's widget knows the control it draws.
class TControlLink {
public:
    explicit TControlLink(TControl& control) : FControl(control) {}
    virtual ~TControlLink() = default;
    TControl& Control() const { return FControl; }

protected:
    TControl& FControl;
};

// Windows-1250 text as Qt's.
QString ToQString(const std::string& cp1250);

// Runs a framework handler as the message loop does; false when the
// control was freed by it.
bool Deliver(TControl& control, const std::function<void()>& action);

// The widget that draws `control`; null when it has none.
QWidget* WidgetOf(const TControl* control);

// Accessibility and keyboard (QtAccessibility.cpp).
void InstallAccessibility();
// The control's accessible name or text changed (chAccessible, chText).
void AccessibleChanged(TControl& control, QWidget* widget, unsigned what);
// Puts the focus chain of the control's window in tab order.
void ApplyTabOrder(const TControl& control);

}  // namespace native
