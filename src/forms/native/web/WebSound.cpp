// Sound through the page's Web Audio: a resource in the module, or one the
// page fetches from beside itself (forms_embed_resources OUTSIDE).
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Resources.h"
#include "forms/native/NativeSound.h"

#include <string>

namespace native {

bool PlayResourceSound(std::string_view name, unsigned) {
    auto data = FindResourceData("WAVE", name);
    if (!data) return js_play_outside(("WAVE/" + std::string(name)).c_str()) != 0;
    js_play(data->data(), int(data->size()));
    return true;
}
void StopSound() { js_stop(); }

}  // namespace native
