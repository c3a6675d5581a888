#pragma once
// What the form's accessible object (Win32AccessibilityObject.cpp) and the
// drawn controls that raise its events (Win32AccessibilityEvents.cpp) both
// know of a form's children; nothing outside native/win32 sees it.
#include "forms/Control.h"

#include <windows.h>

#include <vector>

namespace native {

// A live reading (a label), a drawn control that answers clicks, and a
// picture that says something (a title's): the rest of what is drawn is
// decoration or said by a reading.
bool IsReading(const TControl& c);
bool IsDrawnButton(const TControl& c);
bool IsNamedPicture(const TControl& c);
// The form's children MSAA clients see, in creation order; child id i is
// the (i-1)th. The set is fixed once the form is loaded, so ids stay.
std::vector<TControl*> AccessibleChildren(const TWinControl& form);
// A control's child id in its form's object; 0 when it has none.
int ChildIdOf(const TControl& control);
// The form window a drawn child of the form lies on.
HWND FormWindowOf(const TControl& control);

}  // namespace native
