/*
 * Turns two pointer messages into events that a layout can bind by name. ReadProperty stores the
 * handlers, and Dispatch later calls the matching one with the image as sender.
 */
#include "app/Obrazky.h"

#include "forms/Design.h"

static TRegisterClass<TImage2> registerImage2("TImage2");

TImage2::TImage2(TComponent* owner) : TImage(owner) {}

void TImage2::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(message); break;
    case CM_MOUSELEAVE: CMMouseLeave(message); break;
    default: TImage::Dispatch(message); break;
    }
}

void TImage2::CMMouseEnter(TMessage&) { OnMouseEnter(this); }
void TImage2::CMMouseLeave(TMessage&) { OnMouseLeave(this); }

// True means the name was taken here; for other names TImage's answer is passed on.
bool TImage2::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "OnMouseLeave") OnMouseLeave = value.AsNotifyEvent();
    else if (name == "OnMouseEnter") OnMouseEnter = value.AsNotifyEvent();
    else return TImage::ReadProperty(name, value);
    return true;
}

void Register() { RegisterComponents("Additional", {"TImage2"}); }
