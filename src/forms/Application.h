#pragma once
// The application object: starts the native side, creates the forms,
// runs the program (in the backend's loop or the host's) and shows what
// event handlers let escape.
#include "forms/Component.h"

#include <exception>
#include <functional>
#include <new>
#include <string>

class TForm;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    const char* ClassName() const override { return "TApplication"; }

    void Initialize();

    // Creates a form owned by the application. `ref` is set before
    // construction begins (so handlers that run during construction can
    // reach the form through it) and cleared again if construction fails.
    // The first form created becomes the main form.
    template <class T>
    void CreateForm(T*& ref) {
        void* memory = ::operator new(sizeof(T));
        ref = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = new (memory) T(this);
        } catch (...) {
            ref = nullptr;
            ::operator delete(memory);
            throw;
        }
        try {
            form->AfterConstruction();
        } catch (...) {
            ref = nullptr;
            delete form;
            throw;
        }
        if (!FMainForm) FMainForm = form;
    }

    // Shows the main form and runs the program until the main form is
    // closed. Where the backend's loop blocks (native::LoopBlocks), Run
    // returns then, having freed the forms. Where the host owns the loop,
    // Run returns once the main form is shown and active, and the program
    // goes on from the host's callbacks; when the main form closes, the
    // timers and the sound stop and the forms are freed as soon as the
    // event that closed it is over. Either way, what escapes the first
    // showing of the main form, or its first activation, is thrown on to
    // Run's caller (the entry routine's one catch), the forms freed.
    void Run();
    // Ends the program (closing the main form does).
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Nothing of the program runs any more: every timer stops, the sound
    // too, and a host's loop calls back no more. For where the process
    // cannot end (a host-owned loop); see ExitProgram.
    void Halt();

    TForm* MainForm() const { return FMainForm; }
    void ForgetMainForm() { FMainForm = nullptr; }

    // Shows the exception's message in a message box.
    void ShowException(const std::exception& e);
    void ShowException(const std::string& message);
    // Runs `action` as the message loop runs handlers: an escaping
    // exception is shown and swallowed (EAbort silently).
    void HandleExceptions(const std::function<void()>& action);
    // Every event from the native side goes this way (native/Inbound.h):
    // `action` runs as HandleExceptions runs it. Returns false when
    // `target` was freed by it, so the caller touches it no more.
    bool Deliver(const TComponent& target, const std::function<void()>& action);

    // Called by the main form when it becomes active: until its first
    // activation has run, Run is still starting, and an exception from the
    // handler ends Run and reaches Run's caller instead of being shown.
    void MainFormActivated(const std::function<void()>& handler);

    // Replaces the message box, for tests and for logging.
    std::function<void(const std::string& message)> OnShowMessage;

    // The program's names, set by the program before Initialize; the
    // framework knows no program.
    std::string Title;        // Windows-1250: message boxes, the program's windows
    std::string ProgramName;  // ASCII, e.g. "my-program": what the system knows it by
    // A text typical of the program (Windows-1250): a bitmap-only font
    // drawn above scale 1 in an outline stand-in is sized to give it the
    // bitmap font's width. Empty: the digits and the ASCII letters.
    std::string SampleText;
    std::string TypicalText() const;
    // The language of the program's texts (BCP 47, e.g. "en"): what a host
    // tells assistive technology they are in (a page's lang). Empty: unsaid.
    std::string Language;
    // The texts a backend shows of its own around the program's controls
    // (Windows-1250), in the program's language.
    struct THostTexts {
        std::string PressAction;  // what assistive technology calls pressing a drawn button
        // Where the host owns the loop (a web page):
        std::string FullScreen;  // the name of the control that fills the screen
        std::string Ended;       // shown once the program has ended
        std::string StartAgain;  // the control that starts it again
        std::string NoSound;     // shown where the browser cannot unpack the program's sound
    } HostTexts;

private:
    void FreeForms();
    void EndHosted();
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FStarting = false;  // Run has not yet seen the main form's first activation
    bool FHosted = false;    // Run has returned to the host, whose loop calls back
    bool FEndPending = false;  // hosted: end once the current event is over
    int FDeliveryDepth = 0;
    std::exception_ptr FStartError;
};

// The one application object; lives until the process ends.
extern TApplication* const Application;
