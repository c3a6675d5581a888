// Entry of the framework tests: one application object for every test, on
// Qt's offscreen platform unless the caller chose another. Also the few
// helpers the test files share for reaching a control's native widget.
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/Text.h"
#include "support/FormWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <string>

// The widget that draws `control`, or null when it has none.
QWidget* NativeWidgetOf(const TControl* control) { return control ? native::qt::WidgetOf(*control) : nullptr; }

// What is on screen where `control` lies, drawn by its parent's widget as
// graphic controls are.
QImage GrabControl(const TControl* control) {
    QWidget* parent = control ? NativeWidgetOf(control->Parent()) : nullptr;
    if (!parent) return {};
    return parent->grab(QRect(control->Left(), control->Top(), control->Width(), control->Height())).toImage();
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    // A message box would block the run; tests that expect a message
    // replace this for their duration.
    Application->OnShowMessage = [](const std::string& message) {
        ADD_FAILURE() << "unexpected message: " << message;
    };
    return RUN_ALL_TESTS();
}
