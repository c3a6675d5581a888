#pragma once
// Value types shared by the framework's classes.
#include <cstdint>
#include <functional>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
};

// Colours are 0x00BBGGRR; values with the top bit set name system colours.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clWindowText = 0x80000008;
constexpr TColor RGBToColor(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }
// The RGB value a system colour stands for on this desktop.
TColor ColorToRGB(TColor color);

enum class TCursor { crDefault, crHandPoint };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;  // em height in pixels
    TColor Color = clWindowText;
    bool Bold = false;
    bool operator==(const TFont&) const = default;
};

// Messages dispatched to controls.
struct TMessage {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};
// Pointer messages carry the classic desktop's numbers under names of the
// framework's own, so they live beside the platform's headers.
inline constexpr unsigned LM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned LM_LBUTTONUP = 0x0202;
inline constexpr unsigned LM_KEYDOWN = 0x0100;  // WParam: the key
inline constexpr unsigned LM_KEYUP = 0x0101;
inline constexpr unsigned CM_MOUSEENTER = 0xB013;
inline constexpr unsigned CM_MOUSELEAVE = 0xB014;
// Keys of a key message.
inline constexpr unsigned LK_RETURN = 0x0D;
inline constexpr unsigned LK_SPACE = 0x20;
// LParam of a mouse message: x in the low 16 bits, y in the next 16.
constexpr std::intptr_t MakeMousePos(int x, int y) { return (x & 0xFFFF) | ((y & 0xFFFF) << 16); }

// A handler bound to an object: called with the object that raised the event.
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class T>
    TNotifyEvent(T* object, void (T::*method)(TObject*))
        : FCall([object, method](TObject* sender) { (object->*method)(sender); }) {}
    explicit operator bool() const { return bool(FCall); }
    void operator()(TObject* sender) const { if (FCall) FCall(sender); }

private:
    std::function<void(TObject*)> FCall;
};

// OnCloseQuery: the handler may set CanClose to false to keep the window.
class TCloseQueryEvent {
public:
    TCloseQueryEvent() = default;
    template <class T>
    TCloseQueryEvent(T* object, void (T::*method)(TObject*, bool&))
        : FCall([object, method](TObject* sender, bool& canClose) { (object->*method)(sender, canClose); }) {}
    explicit operator bool() const { return bool(FCall); }
    void operator()(TObject* sender, bool& canClose) const { if (FCall) FCall(sender, canClose); }

private:
    std::function<void(TObject*, bool&)> FCall;
};
