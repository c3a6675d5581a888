/*
 * Declares a rectangle control with two colours, set from code or from a layout.
 */
#pragma once
#include "forms/Control.h"

// A rectangle filled with the brush colour and outlined with a one-pixel pen.
class TShape : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    const char* ClassName() const override { return "TShape"; }

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor c);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor c);

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;
    void Paint(TCanvas& canvas, const TRect& area) const override;
    // Paint covers the bounds completely, border and inside, so nothing behind shows through.
    bool Opaque() const override { return true; }

protected:
    // Gets the old bounds; BoundsRect() already returns the new ones.
    void BoundsChanged(const TRect& before) override;

private:
    TColor FBrushColor = clWhite;
    TColor FPenColor = clBlack;
};
