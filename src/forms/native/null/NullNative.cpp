// A backend that shows nothing: lets the framework's layout reader run
// under the fuzzer without a display or Qt.
#include "forms/native/Native.h"
#include "forms/native/NativeResources.h"
#include "forms/native/NativeSound.h"

namespace native {
std::unique_ptr<TNativeControl> CreateControl(TControl&) { return nullptr; }
std::unique_ptr<TNativeTimer> CreateTimer(TTimer&) { return nullptr; }
TTextSize TextExtent(const TFont& font, const std::string& text) {
    return {int(text.size()) * font.Height / 2, font.Height + font.Height / 6};
}
void InitializeApplication() {}
void RunMessageLoop() {}
void QuitMessageLoop() {}
void ShowMessageBox(const std::string&, const std::string&) {}
std::optional<TResourceData> FindEmbeddedResource(std::string_view) { return std::nullopt; }
std::unique_ptr<TSoundOutput> CreateDefaultSoundOutput() { return nullptr; }
}  // namespace native
