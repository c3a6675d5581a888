#pragma once
// What the Windows backend's own files share; nothing outside native/win32
// sees it.
#include "forms/media/Bitmap.h"
#include "forms/Control.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace native {

// Framework texts are Windows-1250 whatever the system's code page: they
// are converted explicitly and shown through the wide API.
std::wstring WideFromCp1250(const std::string& text);
std::wstring WideFromUtf8(const std::string& text);
COLORREF ToColorRef(TColor c);
// The font for `font`, made once and kept for the program's life.
HFONT FontHandle(const TFont& font);
// The face GDI is asked for in place of the layout's `name`: the program's
// carried stand-in where the system lacks the face, else the name itself.
std::wstring FaceName(const std::string& name);
// A new font of `font`'s weight, `pixels` high (em), in `face`.
HFONT MakeFont(const TFont& font, int pixels, const wchar_t* face);
// A memory DC for measuring, alive as long as the program.
HDC MeasuringDC();
inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// One scale for the whole program: the DPI of the main window's monitor
// over 96. The layout stays in 96-dpi logical pixels; windows, painting and
// the pointer are in device pixels. At 96 dpi the two are the same.
int Dpi();
void SetDpi(int dpi);
// The primary monitor's DPI, before any window exists.
void InitializeDpi();
int ToDevice(int logical);
int ToLogical(int device);
RECT ToDevice(const TRect& r);
// The logical pixels that hold the device pixels of `r`.
TRect LogicalCover(const RECT& r);
// `font` at the current scale, for the system's controls.
HFONT ControlFont(const TFont& font);
// Above scale 1: `text` where the layout put it, in `font` at the scale;
// (x, y) logical, `origin` and `clip` in the DC's device pixels.
void PaintScaledText(HDC dc, const TFont& font, int x, int y, const std::wstring& text, POINT origin, const RECT& clip);
void DrawScaledPicture(HDC dc, int x, int y, const TBitmapData& picture, const TRect& source, POINT origin);

// Paints `control`'s graphic controls over the `update` rectangles on `dc`
// (client device pixels), through an off-screen bitmap copied in one
// piece; with a background, fills the rest of them with it first. Without
// one, the rectangles must be one: what the window drew there is kept.
void PaintGraphics(HDC dc, const TWinControl& control, const std::vector<RECT>& update, const TColor* background);
// The rectangles of a paint DC's update region within `bounds`, client
// device pixels; `bounds` itself when the DC cannot tell.
std::vector<RECT> UpdateRects(HDC dc, const RECT& bounds);

// The instance all windows belong to.
HINSTANCE ModuleInstance();
// The name of one of the program's window classes: its ProgramName in
// capitalised words ("my-program": "MyProgram") followed by `kind`.
std::wstring WindowClassName(const wchar_t* kind);
// The control a window of ours stands for.
TControl* ControlOfWindow(HWND hwnd);
// A windowed control's window; null when it has none.
HWND WindowOf(const TControl& control);

// Drawn controls (Win32AccessibilityEvents.cpp): their native side, and the
// window that takes the keyboard focus for a tab stop (null otherwise).
std::unique_ptr<TNativeControl> CreateDrawnControl(TControl& control);
HWND FocusWindowOf(const TControl& control);
void RegisterWindowClasses();

// A form's client area to MSAA clients (Win32AccessibilityObject.cpp): its
// object for WM_GETOBJECT, and the press of one of its drawn buttons,
// posted as WM_PRESSDRAWN (wParam: the child id) so that a client's call
// never waits on the click's handler.
constexpr UINT WM_PRESSDRAWN = WM_APP + 1;
LRESULT FormObject(HWND hwnd, TForm& form, WPARAM wp);
void PressDrawn(TForm& form, int childId);
// A control's accessible name followed by its value text (UTF-8), if any.
std::wstring AccessibleText(const TControl& control);
// Names a system control's client object for MSAA clients whatever the
// system's object would take from its label or text (a slider's).
void NameForClients(HWND hwnd, const std::wstring& name);

}  // namespace native
