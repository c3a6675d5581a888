#pragma once
#include "forms/Control.h"

// A text on its parent. Sizes itself to its text unless AutoSize is off;
// paints its background in its colour unless transparent.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    const char* ClassName() const override { return "TLabel"; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);

    void AdjustSize() override;
    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;
    void Paint(TCanvas& canvas, const TRect& area) const override;
    bool Opaque() const override { return !FTransparent; }

protected:
    void LookChanged(unsigned what) override;

private:
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FTransparent = false;
    std::string FShown;  // the caption as last painted or asked to be
};
