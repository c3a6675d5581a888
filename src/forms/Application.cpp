#include "forms/Application.h"

#include "forms/Exception.h"
#include "forms/Form.h"
#include "forms/Frame.h"
#include "forms/Text.h"
#include "forms/Timer.h"
#include "forms/native/Native.h"
#include "forms/native/NativeSound.h"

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
        if (native::LoopBlocks()) {
            if (!FTerminated) native::RunMessageLoop();
            FStarting = false;
        } else {
            // The host's backend activates a window as it shows it: the
            // start is over, and what failed in it is thrown from here.
            FStarting = false;
            if (!FTerminated) {
                FHosted = true;
                native::RunMessageLoop();
                return;
            }
        }
    }
    FreeForms();
    if (FStartError) std::rethrow_exception(std::exchange(FStartError, nullptr));
}

void TApplication::EndHosted() {
    FEndPending = false;
    FHosted = false;
    Halt();
    FreeForms();
}

void TApplication::Halt() {
    TTimer::StopAll();
    native::StopSound();
    native::QuitMessageLoop();
}

std::string TApplication::TypicalText() const {
    if (!SampleText.empty()) return SampleText;
    return "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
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
    ++FDeliveryDepth;
    HandleExceptions(action);
    // The host's loop goes on: the program ends once nothing of it runs.
    if (--FDeliveryDepth == 0 && FEndPending) EndHosted();
    return !alive.expired();
}

void TApplication::Terminate() {
    FTerminated = true;
    if (!FHosted) {
        native::QuitMessageLoop();
        return;
    }
    // Not under a handler that is still running: the forms may still be
    // on its stack.
    if (FDeliveryDepth > 0) FEndPending = true;
    else EndHosted();
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& message) {
    // A modal loop: what a timer event changed so far is painted meanwhile.
    TFrame::TSuspended paintAsUsual;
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
