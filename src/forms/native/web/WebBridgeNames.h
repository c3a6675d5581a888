#pragma once
// The values that cross between the backend and the page's script, by name.
// The script declares the same (bridge.js); the page compares the two as it
// starts (WebApplication.cpp), and tests/web/bridge.test.mjs does without a
// browser. Plain C++: tests/web/bridge-table.cpp prints the table for it.
#include "forms/Types.h"

#include <iterator>
#include <string>

namespace web {

// What the pointer did over a windowed control's element.
enum class TPointerEvent : int { Entered = 0, Moved = 1, Pressed = 2, Released = 3, Left = 4 };
// What happened to a drawn tab stop's element.
enum class TTabStopEvent : int { FocusLost = 0, FocusCame = 1, KeyDown = 2, KeyUp = 3 };
// The keys a drawn tab stop takes, as the framework's key messages name them.
enum class TTabStopKey : int { Space = int(LK_SPACE), Enter = int(LK_RETURN) };
// What a graphic control's proxy element is to assistive technology.
// A heading (of its level) is the window's title or a part's.
enum class TProxyRole : int { Text = 0, PictureButton = 1, Picture = 2, Heading = 3 };
// A slider's keys, as the classic track bar takes them.
enum class TSliderKey : int { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, Home = 4, End = 5 };

struct TBridgeName {
    const char* Group;
    const char* Name;
    int Value;
};

#define VT_BRIDGE_NAME(group, name) TBridgeName{#group, #name, int(T##group::name)}
inline constexpr TBridgeName BridgeNames[] = {
    VT_BRIDGE_NAME(PointerEvent, Entered),  VT_BRIDGE_NAME(PointerEvent, Moved),
    VT_BRIDGE_NAME(PointerEvent, Pressed),  VT_BRIDGE_NAME(PointerEvent, Released),
    VT_BRIDGE_NAME(PointerEvent, Left),
    VT_BRIDGE_NAME(TabStopEvent, FocusLost), VT_BRIDGE_NAME(TabStopEvent, FocusCame),
    VT_BRIDGE_NAME(TabStopEvent, KeyDown),   VT_BRIDGE_NAME(TabStopEvent, KeyUp),
    VT_BRIDGE_NAME(TabStopKey, Space),      VT_BRIDGE_NAME(TabStopKey, Enter),
    VT_BRIDGE_NAME(ProxyRole, Text),        VT_BRIDGE_NAME(ProxyRole, PictureButton),
    VT_BRIDGE_NAME(ProxyRole, Picture),     VT_BRIDGE_NAME(ProxyRole, Heading),
    VT_BRIDGE_NAME(SliderKey, LineUp),      VT_BRIDGE_NAME(SliderKey, LineDown),
    VT_BRIDGE_NAME(SliderKey, PageUp),      VT_BRIDGE_NAME(SliderKey, PageDown),
    VT_BRIDGE_NAME(SliderKey, Home),        VT_BRIDGE_NAME(SliderKey, End),
};
#undef VT_BRIDGE_NAME
// Every enumerator above is in the table once.
static_assert(std::size(BridgeNames) == 5 + 4 + 2 + 4 + 6);

// The program's callbacks the script calls (WebCallbacks.cpp, exported as
// _vt_<name>), which the script names in bridge.js.
inline constexpr const char* CallbackNames[] = {
    "paint_pending", "clicked", "scrolled", "scroll_key", "pointer", "timer", "scale_changed", "tab_stop",
};

// Both tables as JSON: { "names": [[group, name, value]...], "callbacks": [...] }.
inline std::string BridgeJson() {
    std::string json = "{\"names\":[";
    for (const TBridgeName& n : BridgeNames) {
        if (json.back() != '[') json += ',';
        json += "[\"" + std::string(n.Group) + "\",\"" + n.Name + "\"," + std::to_string(n.Value) + "]";
    }
    json += "],\"callbacks\":[";
    for (const char* c : CallbackNames) {
        if (json.back() != '[') json += ',';
        json += "\"" + std::string(c) + "\"";
    }
    return json + "]}";
}

}  // namespace web
