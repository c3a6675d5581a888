#include "forms/Shape.h"

static TRegisterClass<TShape> registerShape("TShape");

void TShape::SetBrushColor(TColor c) {
    Assign(FBrushColor, c, native::chState);
}

void TShape::SetPenColor(TColor c) {
    Assign(FPenColor, c, native::chState);
}

bool TShape::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "BrushColor") SetBrushColor(value.AsColor());
    else if (name == "PenColor") SetPenColor(value.AsColor());
    else if (name == "Shape") {
        if (value.AsString() != "stRectangle") value.Fail("only stRectangle is supported");
    } else return TGraphicControl::ReadProperty(name, value);
    return true;
}
