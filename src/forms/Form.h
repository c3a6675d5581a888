#pragma once
// A top-level window built from a stored layout.
#include "forms/Announcer.h"
#include "forms/Control.h"
#include "forms/Published.h"

#include <string>
#include <vector>

enum class TBorderStyle { bsNone, bsSingle };
enum class TPosition { poDesigned, poScreenCenter };
enum class TWindowState { wsNormal, wsMaximized };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // Applies the layout stored under the class name in capitals ("TFORM1"),
    // then raises OnCreate. Called once the object is fully constructed.
    virtual void AfterConstruction();
    // The form's published fields and handlers; none for a plain form.
    virtual const TPublishedTable* Published() const { return nullptr; }

    void Show();
    void BringToFront();
    // Asks OnCloseQuery, then hides the window; closing the application's
    // main form ends the message loop. Also what the native side calls
    // when the system asks to close the window (Alt+F4).
    void Close();

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    TPosition Position() const { return FPosition; }
    TWindowState WindowState() const { return FWindowState; }
    bool DoubleBuffered() const { return FDoubleBuffered; }
    // Native windows here always paint off-screen first; the flag is kept
    // for callers that ask.
    void SetDoubleBuffered(bool v) { FDoubleBuffered = v; }
    bool Scaled() const { return FScaled; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TCloseQueryEvent OnCloseQuery;

    // From the native window: it became the active one.
    void Activated();
    bool CloseQuery();

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

    // Every form that exists, in creation order.
    static const std::vector<TForm*>& AllForms();

    // The calm sentences assistive technology hears of the live readings
    // (Announcer.h); the native side presents Announcement() on chAnnounce.
    TAnnouncer& Announcer();
    const std::string& Announcement() const;

private:
    std::unique_ptr<TAnnouncer> FAnnouncer;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    TPosition FPosition = TPosition::poDesigned;
    TWindowState FWindowState = TWindowState::wsNormal;
    bool FDoubleBuffered = false;
    bool FScaled = true;
};

// Builds a form as the application does: construction, layout, OnCreate.
template <class T>
T* NewForm(TComponent* owner) {
    T* form = new T(owner);
    try {
        form->AfterConstruction();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}
