#pragma once
#include "forms/Control.h"
#include "forms/Picture.h"

// Shows a picture; with AutoSize it takes the picture's size.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    const char* ClassName() const override { return "TImage"; }

    const TPicture& Picture() const { return FPicture; }
    void SetPicture(const TPicture& picture);  // copies, as Picture->Assign does

    void AdjustSize() override;
    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;
    void Paint(TCanvas& canvas, const TRect& area) const override;

private:
    TPicture FPicture;
};
