#pragma once
// Controls: components that have a parent, a place and a look.
#include "forms/Canvas.h"
#include "forms/Component.h"
#include "forms/native/Native.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    // In the parent's client pixels.
    TRect BoundsRect() const { return TRect::Bounds(FLeft, FTop, FWidth, FHeight); }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);

    // Windows-1250 text.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& text);

    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return FParentFont; }

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    // The colour actually drawn: the parent's while ParentColor is set.
    TColor EffectiveColor() const;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);

    // What assistive technology (a screen reader) calls the control, in
    // Windows-1250; empty: its caption, where it has one.
    const std::string& AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(const std::string& name);
    // A reading that changes by itself: assistive technology hears of its
    // changes at a calm rate, and always of the last one.
    bool AccessibleLive() const { return FAccessibleLive; }
    void SetAccessibleLive(bool v) { FAccessibleLive = v; }
    // The level of the heading the control stands for (1: its window's
    // title, as a picture of it), 0: none. Where assistive technology knows
    // headings (a web page) it can jump to it; elsewhere its name is said.
    int AccessibleHeading() const { return FAccessibleHeading; }
    void SetAccessibleHeading(int level);
    // What assistive technology says of its value, e.g. a slider's
    // position in the unit it means; empty: the bare number. UTF-8, unlike
    // the other texts: units need characters Windows-1250 lacks ("cm²").
    const std::string& AccessibleValue() const { return FAccessibleValue; }
    void SetAccessibleValue(const std::string& text) { Assign(FAccessibleValue, text, native::chAccessible); }
    // Its window's announcer told assistive technology of it (chAnnounce).
    void Announced() { Changed(native::chAnnounce); }

    virtual bool IsWindowed() const { return false; }

    // A drawn control that the keyboard reaches (TabStop): it joins its
    // window's Tab order after the windowed controls.
    // The native side gives it a focusable stand-in and reports the focus
    // and the keys to it; the framework draws the focus mark, and Space or
    // Enter press it.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v) { Assign(FTabStop, v, native::chTabOrder); }
    bool Focused() const { return FFocused; }
    // From the native side: the stand-in got or lost the keyboard focus.
    // Keys arrive as LM_KEYDOWN and LM_KEYUP through Perform.
    void FocusChanged(bool focused);

    TNotifyEvent OnClick;

    // Messages from the native side (pointer, clicks) arrive here.
    virtual void Dispatch(TMessage& message);
    // Sends `message` to Dispatch as the message loop does; false when the
    // control was freed by its handler.
    bool Perform(TMessage& message);
    // Raises OnClick.
    virtual void Click();

    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;
    void Loaded() override;

    native::TNativeControl* NativeControl() const { return FNative.get(); }
    // Recomputes an auto-sized control's size; the base does nothing.
    virtual void AdjustSize() {}

protected:
    void Changed(unsigned what);
    // Stores a property and tells the native side, unless nothing changes.
    template <class T>
    void Assign(T& field, const T& value, unsigned what) {
        if (field == value) return;
        field = value;
        Changed(what);
    }
    // After the bounds changed from `before`.
    virtual void BoundsChanged(const TRect& before) { (void)before; }
    // After anything else the control draws changed.
    virtual void LookChanged(unsigned what) { (void)what; }
    void CreateNative();
    // Drops the native side, children's first: a native parent takes its
    // children's native sides with it.
    void DestroyNative();
    // A parent's colour or font changed.
    virtual void ParentChanged(unsigned what);
    friend class TWinControl;

private:
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FCaption;
    TFont FFont;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TCursor FCursor = TCursor::crDefault;
    bool FAutoSize = false;
    std::string FAccessibleName;
    std::string FAccessibleValue;
    bool FAccessibleLive = false;
    int FAccessibleHeading = 0;
    bool FPressed = false;
    bool FTabStop = false;
    bool FFocused = false;
    bool FSpaceDown = false;
    std::unique_ptr<native::TNativeControl> FNative;
};

// Controls that have a native window of their own and can hold children.
// They always lie above their siblings that are graphic controls.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }
    bool IsWindowed() const override { return true; }

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(size_t(index)); }

    // Place among the parent's windowed children when Tab moves the focus;
    // -1: after the numbered ones, in creation order.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    // Every windowed control inside this one in the order Tab visits them,
    // as the classic desktop does: each child in tab order, followed by
    // its own children.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The tab order of the whole top-level window `control` lies in.
    static std::vector<TWinControl*> WindowTabOrder(const TControl& control);
    // The drawn controls of that window the keyboard reaches, in the order
    // Tab visits them after the windowed ones.
    static std::vector<TControl*> DrawnTabStops(const TControl& control);
    // Where the focus mark of a drawn control with `bounds` is drawn: a
    // ring just outside it, so a small picture stays whole.
    static TRect FocusMarkArea(const TRect& bounds) { return {bounds.Left - 3, bounds.Top - 3, bounds.Right + 3, bounds.Bottom + 3}; }
    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

    // Asks the native window to repaint `r` (client pixels) soon.
    void InvalidateRect(const TRect& r);
    // Paints the graphic controls lying on this one over `areas`, in
    // creation order; with a background, first fills what no opaque one
    // of them covers.
    void PaintControls(TCanvas& canvas, const std::vector<TRect>& areas, const TColor* background) const;

    // The pointer over the native window, in client pixels (backends
    // report it through native/Inbound.h). Graphic
    // controls are hit-tested here: the one on top under the pointer gets
    // CM_MOUSEENTER and CM_MOUSELEAVE, and a left press on one is captured
    // by it until the release. Press and release return whether a graphic
    // control took them; else the native window handles them itself.
    void MouseMoved(int x, int y);
    bool MousePressed(int x, int y);
    bool MouseReleased(int x, int y);
    // The pointer entered or left the native window itself.
    void MouseEntered();
    void MouseLeft();
    // The cursor to show where the pointer is: the hovered graphic
    // control's, else this control's own.
    TCursor CurrentCursor() const;
    TControl* HoveredControl() const { return FHover; }

private:
    friend class TControl;
    friend class TGraphicControl;
    TControl* ControlAt(int x, int y, bool enabledOnly) const;
    void Hover(TControl* control);
    // A child goes away or out of sight: it can no longer be pointed at.
    void Forget(TControl* child);
    std::vector<TControl*> FControls;  // in creation order
    int FTabOrder = -1;
    TControl* FHover = nullptr;    // graphic child under the pointer
    TControl* FCapture = nullptr;  // graphic child holding the pointer
};

// Controls drawn on their parent's surface, in creation order.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    const char* ClassName() const override { return "TGraphicControl"; }

    // Paints the part `area` (parent's client pixels, within the control)
    // of the control.
    virtual void Paint(TCanvas& canvas, const TRect& area) const { (void)canvas; (void)area; }
    // Covers every pixel of its rectangle.
    virtual bool Opaque() const { return false; }
    // Repaints `r` (parent's client pixels) of what lies here.
    void InvalidateArea(const TRect& r);

    // Place among the window's drawn tab stops; -1: after the numbered
    // ones, in creation order.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { Assign(FTabOrder, std::max(order, -1), native::chTabOrder); }
    bool ReadProperty(const std::string& name, const TPropertyValue& value) override;

protected:
    void BoundsChanged(const TRect& before) override;
    void LookChanged(unsigned what) override;

private:
    int FTabOrder = -1;
};
