/*
 * Gives a top-level window its life cycle: the constructor makes it hidden and lists it,
 * AfterConstruction fills it from its stored layout, and Close hides it without deleting it. The
 * application's main form gets extra steps on activation, closing and destruction. Layout entries
 * reach the fields through ReadProperty.
 */
#include "forms/Form.h"

#include "forms/Application.h"
#include "forms/Exception.h"
#include "forms/Layout.h"

#include <algorithm>
#include <cctype>

namespace {
std::vector<TForm*>& Forms() {
    static std::vector<TForm*> forms;
    return forms;
}
}  // namespace

const std::vector<TForm*>& TForm::AllForms() { return Forms(); }

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    // Controls start out visible, so this precedes CreateNative: the native side is made for a
    // form already hidden, and it stays so until Show.
    SetVisible(false);
    SetColor(clBtnFace);
    CreateNative();
    Forms().push_back(this);  // last: a constructor that throws leaves none behind
}

TForm::~TForm() {
    // Leaves the list first, so a walk over AllForms cannot meet a half-destroyed form.
    std::erase(Forms(), this);
    if (Application && Application->MainForm() == this) Application->ForgetMainForm();
}

// Cannot be part of the constructor: ClassName is virtual and would still answer "TForm" there,
// which would select the wrong layout. Handlers named in the layout are set before OnCreate is
// raised.
void TForm::AfterConstruction() {
    std::string resource = ClassName();
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : resource) c = char(std::toupper(static_cast<unsigned char>(c)));
    ReadFormLayout(*this, resource);
    OnCreate(this);
}

void TForm::Show() {
    SetVisible(true);
    // Sent even when the form was visible already.
    Changed(native::chShow);
}

void TForm::BringToFront() { Changed(native::chZOrder); }

void TForm::Close() {
    if (!CloseQuery()) return;
    Hide();
    if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::Activated() {
    // The main form hands its OnActivate to the application as a callback, which decides when to
    // run it.
    if (Application && Application->MainForm() == this) Application->MainFormActivated([this] { OnActivate(this); });
    else OnActivate(this);
}

bool TForm::CloseQuery() {
    // Closing is allowed unless a handler clears the flag.
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

bool TForm::ReadProperty(const std::string& name, const TPropertyValue& value) {
    // A form's width and height are its client size, so these two go to the ordinary bounds
    // setters.
    if (name == "ClientWidth") SetWidth(value.AsInt());
    else if (name == "ClientHeight") SetHeight(value.AsInt());
    else if (name == "BorderStyle") {
        const std::string v = value.AsString();
        if (v == "bsNone") FBorderStyle = TBorderStyle::bsNone;
        else if (v == "bsSingle") FBorderStyle = TBorderStyle::bsSingle;
        else value.Fail("unknown border style \"" + v + "\"");
        Changed(native::chState);
    } else if (name == "Position") {
        const std::string v = value.AsString();
        if (v == "poScreenCenter" || v == "poDesktopCenter") FPosition = TPosition::poScreenCenter;
        else if (v == "poDesigned") FPosition = TPosition::poDesigned;
        else value.Fail("unknown position \"" + v + "\"");
    } else if (name == "WindowState") {
        const std::string v = value.AsString();
        if (v == "wsMaximized") FWindowState = TWindowState::wsMaximized;
        else if (v == "wsNormal") FWindowState = TWindowState::wsNormal;
        else value.Fail("unknown window state \"" + v + "\"");
    } else if (name == "Scaled") FScaled = value.AsBool();
    else if (name == "DoubleBuffered") FDoubleBuffered = value.AsBool();
    else if (name == "OnCreate") OnCreate = value.AsNotifyEvent();
    else if (name == "OnActivate") OnActivate = value.AsNotifyEvent();
    else if (name == "OnCloseQuery") OnCloseQuery = value.AsCloseQueryEvent();
    else return TWinControl::ReadProperty(name, value);
    return true;
}

TAnnouncer& TForm::Announcer() {
    if (!FAnnouncer) FAnnouncer = std::make_unique<TAnnouncer>(*this);
    return *FAnnouncer;
}

const std::string& TForm::Announcement() const {
    // A static empty string keeps the returned reference valid, and asking does not create an
    // announcer.
    static const std::string none;
    return FAnnouncer ? FAnnouncer->Announcement() : none;
}
