#pragma once
// The application object: starts the native side, creates the forms,
// runs the message loop and shows what event handlers let escape.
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

    // Shows the main form and runs the message loop until the main form is
    // closed; then frees the forms. What escapes the first showing of the
    // main form, or its first activation, is thrown on to the caller.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    TForm* MainForm() const { return FMainForm; }
    void ForgetMainForm() { FMainForm = nullptr; }

    // Shows the exception's message in a message box.
    void ShowException(const std::exception& e);
    void ShowException(const std::string& message);
    // Runs `action` as the message loop runs handlers: an escaping
    // exception is shown and swallowed (EAbort silently).
    void HandleExceptions(const std::function<void()>& action);
    // Every event from the native side goes this way: `action` runs as
    // HandleExceptions runs it. Returns false when `target` was freed by
    // it, so the caller touches it no more.
    bool Deliver(const TComponent& target, const std::function<void()>& action);

    // Called by the main form when it becomes active: until its first
    // activation has run, Run is still starting, and an exception from the
    // handler ends Run and reaches Run's caller instead of being shown.
    void MainFormActivated(const std::function<void()>& handler);

    // Replaces the message box, for tests and for logging.
    std::function<void(const std::string& message)> OnShowMessage;
    std::string Title = "Veden\xED tepla";  // Windows-1250

private:
    void FreeForms();
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FStarting = false;  // Run has not yet seen the main form's first activation
    std::exception_ptr FStartError;
};

// The one application object; lives until the process ends.
extern TApplication* const Application;
