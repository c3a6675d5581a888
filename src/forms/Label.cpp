#include "forms/Label.h"

static TRegisterClass<TLabel> registerLabel("TLabel");

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetAutoSize(true); }

void TLabel::SetAlignment(TAlignment a) {
    Assign(FAlignment, a, native::chState);
}

void TLabel::SetTransparent(bool v) {
    Assign(FTransparent, v, native::chState);
}

void TLabel::AdjustSize() {
    if (!AutoSize()) return;
    const native::TTextSize size = native::TextExtent(Font(), Caption());
    // A right-aligned label grows to the left, keeping its right edge.
    const int left = FAlignment == TAlignment::taRightJustify ? Left() + Width() - size.Width : Left();
    SetBounds(left, Top(), size.Width, size.Height);
}

bool TLabel::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Transparent") {
        SetTransparent(value.AsBool());
    } else if (name == "Alignment") {
        const std::string a = value.AsString();
        if (a == "taLeftJustify") SetAlignment(TAlignment::taLeftJustify);
        else if (a == "taRightJustify") SetAlignment(TAlignment::taRightJustify);
        else if (a == "taCenter") SetAlignment(TAlignment::taCenter);
        else value.Fail("unknown alignment \"" + a + "\"");
    } else {
        return TGraphicControl::ReadProperty(name, value);
    }
    return true;
}
