#pragma once
// What the web backend's own files share; nothing outside native/web sees
// it. Forms and group boxes are elements with a canvas on which the
// framework paints the graphic controls; buttons, group boxes' frames and
// sliders are the page's own <button>, <fieldset> and <input type="range">;
// a graphic control has an unseen proxy element for assistive technology.
// The host (the browser) owns the loop: the program sets itself up, returns,
// and goes on from the page's callbacks (WebCallbacks.cpp).
#include "forms/Canvas.h"
#include "forms/Control.h"
#include "forms/native/Native.h"

#include <map>
#include <string>
#include <vector>

class TForm;
class TTimer;
class TTrackBar;
class TWinControl;

namespace native {

// CSS of a colour and of a font (WebCanvas.cpp).
std::string Css(TColor c);
std::string CssFont(const TFont& f);

// The framework's canvas over the page's canvas of one windowed control,
// open between js_begin_paint and js_end_paint (WebCanvas.cpp).
class TWebCanvas final : public TCanvas {
public:
    void FillRect(const TRect& r, TColor color) override;
    void PaintText(const TFont& font, int x, int y, const std::string& text, const TRect&, const TRect& clip) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    void Draw(int x, int y, const TBitmapData& picture, const TRect& source) override;
};

// A control's element on the page, by the id both sides know it by
// (WebControls.cpp).
class TWebControl final : public TNativeControl {
public:
    TWebControl(TControl& control, int id);
    ~TWebControl() override;
    int Id() const { return FId; }
    TControl& Control() const { return FControl; }

    void Invalidate(const TRect& r) override;
    // At the next frame, with whatever else falls due before it.
    void PaintNow(const std::vector<TRect>& areas, bool) override;
    void Changed(unsigned what) override;
    void PaintPending();

    static TWebControl* Find(int id);
    // The paints left pending, at the page's animation frame; one: a slice
    // of the page's start, a picture of the first control with a paint
    // pending decoded or a band of its paint. Whether any paint is left.
    static bool PaintAllPending(bool one = false);

private:
    void Paint(const std::vector<TRect>& areas);
    void RepaintAll();
    bool DecodeOnePicture() const;
    void PaintFirstBand();
    void ProxyChanged();
    void NameChanged();
    bool Calm() const;
    void DrawnTabStopsChanged();

    TControl& FControl;
    const int FId;
    TForm* const FForm;
    TWinControl* const FWin;
    TTrackBar* const FBar;
    const bool FPaints;
    std::vector<TRect> FPending;
    // What the page was last told of the proxy and the name.
    struct TProxy {
        int Role = -1;
        bool Live = false;
        int Level = 0;
        bool operator==(const TProxy&) const = default;
    } FProxy;
    std::string FName;
    bool FNamed = false;
};

// A timer's setInterval, by id (WebTimer.cpp).
class TWebTimer final : public TNativeTimer {
public:
    explicit TWebTimer(TTimer& timer);
    ~TWebTimer() override;
    void Start(unsigned ms) override;
    void Stop() override;
    static TWebTimer* Find(int id);
    TTimer& Timer() const { return FTimer; }

private:
    TTimer& FTimer;
    const int FId;
};

// Ids for the page's elements and timers, never reused.
int NextId();
// The program has ended: the page calls back no more (WebApplication.cpp).
bool Halted();

}  // namespace native
