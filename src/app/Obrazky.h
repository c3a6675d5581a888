#pragma once
// A picture that tells its owner when the pointer enters and leaves it, so
// it can serve as a picture button that lights up under the pointer.
#include "forms/Image.h"

class TImage2 : public TImage {
public:
    explicit TImage2(TComponent* owner);
    const char* ClassName() const override { return "TImage2"; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // The pointer notifications end here; everything else goes on to TImage.
    void Dispatch(TMessage& message) override;
    void CMMouseEnter(TMessage& message);
    void CMMouseLeave(TMessage& message);

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;
};

// Puts TImage2 on the designer's component page.
void Register();
