#include "forms/Application.h"

#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/Text.h"
#include "forms/native/Native.h"

#include <utility>

// Never destroyed: Run frees the forms once the loop is over, and the
// process may also end from inside a handler.
TApplication* const Application = new TApplication(nullptr);

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

void TApplication::Initialize() { native::InitializeApplication(); }

void TApplication::Run() {
    FTerminated = false;
    FStartError = nullptr;
    if (FMainForm) {
        FStarting = true;
        try {
            FMainForm->Show();
        } catch (...) {
            FStarting = false;
            FreeForms();
            throw;
        }
        if (!FTerminated) native::RunMessageLoop();
        FStarting = false;
    }
    FreeForms();
    if (FStartError) std::rethrow_exception(std::exchange(FStartError, nullptr));
}

void TApplication::FreeForms() {
    // The loop is over: free the forms while the native side still exists.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
    FMainForm = nullptr;
}

void TApplication::MainFormActivated(const std::function<void()>& handler) {
    if (!FStarting) return handler();
    try {
        handler();
    } catch (...) {
        FStarting = false;
        FStartError = std::current_exception();
        Terminate();
        return;
    }
    FStarting = false;
}

bool TApplication::Deliver(const TComponent& target, const std::function<void()>& action) {
    auto alive = target.LifeToken();
    HandleExceptions(action);
    return !alive.expired();
}

void TApplication::Terminate() {
    FTerminated = true;
    native::QuitMessageLoop();
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& message) {
    if (OnShowMessage) {
        OnShowMessage(message);
        return;
    }
    native::ShowMessageBox(Cp1250ToUtf8(Title), Cp1250ToUtf8(message));
}

void TApplication::HandleExceptions(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::string("Unknown exception"));
    }
}
