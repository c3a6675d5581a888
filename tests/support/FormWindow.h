#pragma once
// For tests that look at what a form put on screen through the Qt backend.
#include "forms/Form.h"
#include "forms/native/qt/QtTesting.h"

#include <QWidget>

// The top-level widget of `form`; null when it has none.
inline QWidget* FormWindowOf(TForm* form) { return form ? native::qt::WidgetOf(*form) : nullptr; }

// The widget of the control `owner` calls `name`; null when there is none.
inline QWidget* WidgetNamed(const TComponent& owner, const char* name) {
    auto* control = dynamic_cast<TControl*>(owner.FindComponent(name));
    return control ? native::qt::WidgetOf(*control) : nullptr;
}
