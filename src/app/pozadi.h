#pragma once
// The black background that covers the screen behind the demonstration.
#include "forms/Form.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TForm2"; }
    const TPublishedTable* Published() const override;

    void FormActivate(TObject* sender);
};

extern TForm2* Form2;
