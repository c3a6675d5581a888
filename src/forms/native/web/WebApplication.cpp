// The application on a page: the start (the values both sides name, the
// program's texts), a loop the host owns, the end and the message box.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Application.h"
#include "forms/Text.h"

#include <string>

namespace native {
namespace {

bool HaltedFlag = false;

}  // namespace

bool Halted() { return HaltedFlag; }

void InitializeApplication() {
    // Before the first control: a page whose script names a value otherwise
    // stops here, not at the first click that would mean something else.
    js_check_bridge(web::BridgeJson().c_str());
    const TApplication::THostTexts& texts = Application->HostTexts;
    js_set_program(Cp1250ToUtf8(Application->Title).c_str(), Application->Language.c_str(),
                   Cp1250ToUtf8(Application->TypicalText()).c_str(), Cp1250ToUtf8(texts.FullScreen).c_str(),
                   Cp1250ToUtf8(texts.Ended).c_str(), Cp1250ToUtf8(texts.StartAgain).c_str(),
                   Cp1250ToUtf8(texts.NoSound).c_str());
}
bool LoopBlocks() { return false; }
void RunMessageLoop() {}
void QuitMessageLoop() {
    HaltedFlag = true;
    js_halt();
}
void ShowMessageBox(const std::string& title, const std::string& text) { js_alert((title + "\n\n" + text).c_str()); }

}  // namespace native
