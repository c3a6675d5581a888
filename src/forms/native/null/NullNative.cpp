// A backend that shows nothing and plays nothing: the framework without a
// display or Qt, for the fuzzers and tests of the framework's own rules.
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
std::optional<TResourceData> FindEmbeddedResource(std::string_view, std::string_view) { return std::nullopt; }
bool PlayResourceSound(std::string_view, unsigned) { return false; }
void StopSound() {}
}  // namespace native
