#pragma once
#include "forms/Control.h"

// A framed, captioned group of controls.
class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    const char* ClassName() const override { return "TGroupBox"; }
};
