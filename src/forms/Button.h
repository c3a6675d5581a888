#pragma once
#include "forms/Control.h"

// A push button; pressing it (pointer or keyboard) raises OnClick.
class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    const char* ClassName() const override { return "TButton"; }
};
