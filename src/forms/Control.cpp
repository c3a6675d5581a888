/*
 * Keeps the tree of controls and turns property changes, mouse events and repaints into work for
 * the native side. Changes go through Changed, which tells the native control first, then the
 * announcer, the look and the children where it concerns them. A windowed control takes the mouse
 * for the graphic ones lying on it: ControlAt finds the target, FHover and FCapture remember it,
 * and Perform sends it messages that end in Dispatch. FControls is in drawing order, the last on
 * top. FHover and FCapture are plain pointers, so Forget must clear them before a child goes.
 */
#include "forms/Control.h"

#include "forms/Application.h"
#include "forms/Exception.h"
#include "forms/Frame.h"
#include "forms/Form.h"

#include <algorithm>

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // The derived parts are already destroyed here, so DestroyNative finds no TWinControl and
    // releases just this control's own native side; ~TWinControl has dealt with the children.
    DestroyNative();
    if (FParent) {
        // What it covered shows what lies beneath it now.
        if (!IsWindowed() && FVisible) FParent->InvalidateRect(BoundsRect());
        FParent->Forget(this);
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Moves the control in a fixed order: its native side goes while the old parent is still set, the
// old parent repaints and forgets it, and then the new parent takes it as its last and so topmost
// child. A null parent just detaches it.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw Exception(Name() + ": a control cannot be its own parent");
    DestroyNative();
    if (FParent) {
        if (!IsWindowed() && FVisible) FParent->InvalidateRect(BoundsRect());
        FParent->Forget(this);
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = parent;
    if (FParent) {
        FParent->FControls.push_back(this);
        if (FParentFont) FFont = FParent->FFont;
        // If the parent has no native side yet, the child waits too: CreateNative on the parent
        // makes both later.
        if (FParent->FNative) CreateNative();
        if (!IsWindowed() && FVisible) FParent->InvalidateRect(BoundsRect());
    }
}

// Works from the parent down, so a child's native side is made after that of the control it lies
// on. Calling it again does nothing where one exists.
void TControl::CreateNative() {
    if (FNative) return;
    FNative = native::CreateControl(*this);
    // A new window takes its place in the tab order.
    if (FNative && (IsWindowed() || FTabStop)) FNative->Changed(native::chTabOrder);
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->FControls) child->CreateNative();
}

// Children first, the reverse of CreateNative, so no child's native side outlives its parent's.
void TControl::DestroyNative() {
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->FControls) child->DestroyNative();
    FNative.reset();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    // Kept because the place the control leaves must be repainted as well as the one it moves to.
    const TRect before = BoundsRect();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Changed(native::chBounds);
    BoundsChanged(before);
}

void TControl::SetVisible(bool v) {
    Assign(FVisible, v, native::chVisible);
}

void TControl::SetEnabled(bool v) {
    Assign(FEnabled, v, native::chEnabled);
}

void TControl::SetCaption(const std::string& text) {
    Assign(FCaption, text, native::chText);
}

void TControl::SetFont(const TFont& font) {
    // Setting a font, even the one already in use, ends the following of the parent's font.
    FParentFont = false;
    if (font == FFont) return;
    FFont = font;
    Changed(native::chFont);
}

void TControl::SetColor(TColor color) {
    FParentColor = false;
    if (color == FColor) return;
    FColor = color;
    Changed(native::chColor);
}

// Climbs while a control follows its parent and has one; the first that does not gives the colour.
// Nothing is copied down, so FColor of a following control may differ from what is shown.
TColor TControl::EffectiveColor() const {
    const TControl* c = this;
    while (c->FParentColor && c->FParent) c = c->FParent;
    return c->FColor;
}

void TControl::SetCursor(TCursor cursor) {
    Assign(FCursor, cursor, native::chCursor);
}

void TControl::SetAutoSize(bool v) {
    if (v == FAutoSize) return;
    FAutoSize = v;
    // While a layout is loading the size is left to Loaded, which calls AdjustSize once all
    // properties are set.
    if (FAutoSize && !Loading()) AdjustSize();
}

void TControl::SetAccessibleName(const std::string& name) {
    Assign(FAccessibleName, name, native::chAccessible);
}

void TControl::SetAccessibleHeading(int level) {
    // The levels a document has.
    Assign(FAccessibleHeading, std::clamp(level, 0, 6), native::chAccessible);
}

void TControl::Changed(unsigned what) {
    if (FNative) FNative->Changed(what);
    if ((what & native::chText) && FAccessibleLive && !Loading()) {
        const TControl* top = this;
        while (top->FParent) top = top->FParent;
        // A text is announced when the topmost parent is a visible form; changes made while
        // loading or in a hidden window stay silent.
        if (auto* form = const_cast<TForm*>(dynamic_cast<const TForm*>(top)); form && form->Visible()) {
            auto alive = LifeToken();
            form->Announcer().Changed(*this);
            // If the control was freed on the way, none of its members may be touched any more.
            if (alive.expired()) return;
        }
    }
    // Bounds are left out because SetBounds hands the old rectangle to BoundsChanged, which
    // repaints both places.
    if (what & ~native::chBounds) LookChanged(what);
    if (FAutoSize && !Loading() && (what & (native::chText | native::chFont | native::chPicture)))
        AdjustSize();
    // Font and colour go down the tree one level at a time; ParentChanged decides at each child
    // whether they go further.
    if (auto* win = dynamic_cast<TWinControl*>(this); win && (what & (native::chFont | native::chColor)))
        for (TControl* child : win->FControls) child->ParentChanged(what);
}

// A followed font is copied and passed on, and the descent stops at a child with its own or an
// equal font. A followed colour is just reported, since EffectiveColor looks it up.
void TControl::ParentChanged(unsigned what) {
    if ((what & native::chFont) && FParentFont && FParent && !(FFont == FParent->FFont)) {
        FFont = FParent->FFont;
        Changed(native::chFont);
    }
    if ((what & native::chColor) && FParentColor) Changed(native::chColor);
}

void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        break;  // nothing of its own to do; subclasses may raise events
    case LM_LBUTTONDOWN:
        // A release clicks only after a press on this same control.
        FPressed = true;
        break;
    case LM_KEYDOWN:
        // Enter presses at once; Space on its release, as a push button does.
        if (message.WParam == LK_RETURN) {
            if (FEnabled && FFocused) Click();
        } else if (message.WParam == LK_SPACE) {
            // Remembers whether Space went down with the focus here, so a Space pressed elsewhere
            // and released here does not click.
            FSpaceDown = FFocused;
        }
        break;
    case LM_KEYUP:
        if (message.WParam != LK_SPACE || !FSpaceDown) break;
        FSpaceDown = false;
        if (FEnabled && FFocused) Click();
        break;
    case LM_LBUTTONUP: {
        if (!FPressed) break;
        FPressed = false;
        // The cast restores the sign of a 16-bit coordinate: 0xFFFB becomes -5, left of the
        // control, so that release does not click. Without it the value would read 65531.
        const int x = std::int16_t(message.LParam & 0xFFFF);
        const int y = std::int16_t((message.LParam >> 16) & 0xFFFF);
        if (FEnabled && x >= 0 && y >= 0 && x < FWidth && y < FHeight) Click();
        break;
    }
    default:
        break;
    }
}

void TControl::Click() { OnClick(this); }

void TControl::FocusChanged(bool focused) {
    // Cleared even when the focus state stays the same: a Space held across a focus event must not
    // click on its release.
    FSpaceDown = false;
    if (focused == FFocused) return;
    FFocused = focused;
    // The focus mark is drawn by the parent around the control, so the area to repaint is larger
    // than the control's bounds.
    if (FParent && !IsWindowed()) FParent->InvalidateRect(TWinControl::FocusMarkArea(BoundsRect()));
}

// Returns false when a handler freed this control; the caller must not touch it then.
bool TControl::Perform(TMessage& message) {
    return Application->Deliver(*this, [&] { Dispatch(message); });
}

bool TControl::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "Left") SetLeft(value.AsInt());
    else if (name == "Top") SetTop(value.AsInt());
    else if (name == "Width") SetWidth(value.AsInt());
    else if (name == "Height") SetHeight(value.AsInt());
    else if (name == "Visible") SetVisible(value.AsBool());
    else if (name == "Enabled") SetEnabled(value.AsBool());
    else if (name == "Caption") SetCaption(value.AsText());
    else if (name == "Font") SetFont(value.AsFont(FFont));
    else if (name == "Color") SetColor(value.AsColor());
    else if (name == "ParentColor") FParentColor = value.AsBool();
    else if (name == "Cursor") {
        const std::string c = value.AsString();
        if (c == "crDefault") SetCursor(TCursor::crDefault);
        else if (c == "crHandPoint") SetCursor(TCursor::crHandPoint);
        else value.Fail("unknown cursor \"" + c + "\"");
    } else if (name == "AutoSize") SetAutoSize(value.AsBool());
    else if (name == "AccessibleName") SetAccessibleName(value.AsText());
    else if (name == "AccessibleLive") SetAccessibleLive(value.AsBool());
    else if (name == "AccessibleHeading") {
        const int level = value.AsInt();
        // A layout with a wrong level is refused here, whereas SetAccessibleHeading called from
        // code quietly clamps it.
        if (level < 0 || level > 6) value.Fail("a heading level is 0 to 6, not " + std::to_string(level));
        SetAccessibleHeading(level);
    }
    else if (name == "TabStop") SetTabStop(value.AsBool());
    else if (name == "OnClick") OnClick = value.AsNotifyEvent();
    else return TComponent::ReadProperty(name, value);
    return true;
}

// The base call must come first: it ends Loading, during which size changes are held back.
void TControl::Loaded() {
    TComponent::Loaded();
    if (FAutoSize) AdjustSize();
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children outlive their parent only when another owner holds them;
    // they are then detached, as if their parent had been set to none.
    for (TControl* child : FControls) {
        child->DestroyNative();
        // With no parent set, the child's own destructor does not reach into this list after it is
        // gone.
        child->FParent = nullptr;
    }
    FControls.clear();
}

void TWinControl::SetTabOrder(int order) {
    // Every negative number becomes -1, the mark of an unnumbered control.
    Assign(FTabOrder, std::max(order, -1), native::chTabOrder);
}

// Walks depth first, sorting the children of each parent among themselves. A panel numbered 0
// holding an edit, next to a button numbered 1, gives panel, edit, button, whatever number the
// edit has.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    std::vector<TWinControl*> children;
    for (TControl* c : FControls)
        if (auto* win = dynamic_cast<TWinControl*>(c)) children.push_back(win);
    // Unnumbered ones (-1, the largest unsigned) last; equal numbers keep
    // creation order.
    const auto key = [](const TWinControl* c) { return unsigned(c->FTabOrder); };
    std::stable_sort(children.begin(), children.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    for (TWinControl* child : children) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

// Climbs to the topmost control and lists what lies in it; the topmost control itself is not in
// the list.
std::vector<TWinControl*> TWinControl::WindowTabOrder(const TControl& control) {
    const TControl* top = &control;
    while (top->Parent()) top = top->Parent();
    std::vector<TWinControl*> order;
    if (auto* window = dynamic_cast<const TWinControl*>(top)) window->GetTabOrderList(order);
    return order;
}

namespace {
// Collects the tab stops that have no window of their own, at any depth, in creation order.
void CollectDrawnTabStops(const TWinControl& parent, std::vector<TControl*>& list) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (auto* win = dynamic_cast<TWinControl*>(c)) CollectDrawnTabStops(*win, list);
        else if (c->TabStop()) list.push_back(c);
    }
}

// A ring of alternating black and white squares shows on any background.
void PaintFocusMark(TCanvas& canvas, const TRect& bounds, const std::vector<TRect>& areas) {
    const TRect outer = TWinControl::FocusMarkArea(bounds);
    // Four strips 2 pixels thick. The left and right ones leave out the corners, which belong to
    // the top and bottom ones, so no square is drawn twice.
    const TRect sides[] = {{outer.Left, outer.Top, outer.Right, outer.Top + 2},
                           {outer.Left, outer.Bottom - 2, outer.Right, outer.Bottom},
                           {outer.Left, outer.Top + 2, outer.Left + 2, outer.Bottom - 2},
                           {outer.Right - 2, outer.Top + 2, outer.Right, outer.Bottom - 2}};
    for (const TRect& area : areas) {
        for (const TRect& side : sides) {
            const TRect part = side.Intersect(area);
            if (part.Empty()) continue;
            // Starts on the ring's own 2-pixel grid, not at the edge of the area: with outer.Top
            // 10 and part.Top 13 it starts at 12. The squares so keep their places when only a
            // part is repainted.
            for (int y = part.Top - (part.Top - outer.Top) % 2; y < part.Bottom; y += 2)
                for (int x = part.Left - (part.Left - outer.Left) % 2; x < part.Right; x += 2) {
                    // The square at the ring's top left corner is black, and its neighbours to the
                    // right and below are white.
                    const bool dark = ((x - outer.Left) / 2 + (y - outer.Top) / 2) % 2 == 0;
                    // The cut is needed because a square may begin before the part or end beyond
                    // it.
                    const TRect dot = TRect::Bounds(x, y, 2, 2).Intersect(part);
                    if (!dot.Empty()) canvas.FillRect(dot, dark ? clBlack : clWhite);
                }
        }
    }
}
}  // namespace

// Unlike GetTabOrderList, this sorts the whole window's list at once, so the numbers of drawn
// controls compare across parents.
std::vector<TControl*> TWinControl::DrawnTabStops(const TControl& control) {
    const TControl* top = &control;
    while (top->Parent()) top = top->Parent();
    std::vector<TControl*> list;
    if (auto* window = dynamic_cast<const TWinControl*>(top)) CollectDrawnTabStops(*window, list);
    // Unnumbered ones (-1, the largest unsigned) last; equal numbers keep
    // creation order.
    const auto key = [](const TControl* c) {
        auto* g = dynamic_cast<const TGraphicControl*>(c);
        // A control that is not a TGraphicControl has no number here and sorts with the unnumbered
        // ones.
        return unsigned(g ? g->TabOrder() : -1);
    };
    std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    return list;
}

bool TWinControl::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "TabOrder") SetTabOrder(value.AsInt());
    else return TControl::ReadProperty(name, value);
    return true;
}

void TWinControl::InvalidateRect(const TRect& r) {
    if (!NativeControl() || r.Empty()) return;
    if (TFrame::Active()) TFrame::Invalidate(*this, r);
    else NativeControl()->Invalidate(r);
}

// Paints the graphic children from the bottom up, then the focus marks. A null background means
// that the areas are not filled first.
void TWinControl::PaintControls(TCanvas& canvas, const std::vector<TRect>& areas, const TColor* background) const {
    const auto painted = [](const TControl* c) { return c->Visible() && !c->IsWindowed(); };
    if (background) {
        for (const TRect& area : areas) {
            // Filling is skipped only if a single opaque control covers the whole area; two that
            // cover it together do not count.
            const bool covered = std::any_of(FControls.begin(), FControls.end(), [&](const TControl* c) {
                return painted(c) && static_cast<const TGraphicControl*>(c)->Opaque() && c->BoundsRect().Contains(area);
            });
            if (!covered) canvas.FillRect(area, *background);
        }
    }
    for (auto it = FControls.begin(); it != FControls.end(); ++it) {
        const TControl* c = *it;
        if (!painted(c)) continue;
        const TRect bounds = c->BoundsRect();
        TRect within;
        // One rectangle around all the parts to repaint: strips at x 0 to 10 and 50 to 60 become 0
        // to 60, so the control may be asked to paint between them too.
        for (const TRect& area : areas) within = within.Union(area.Intersect(bounds));
        if (within.Empty()) continue;
        // What an opaque control above it covers whole would be painted
        // over at once (the rod under its growing bar, on every frame).
        const bool hidden = std::any_of(std::next(it), FControls.end(), [&](const TControl* above) {
            return painted(above) && static_cast<const TGraphicControl*>(above)->Opaque() && above->BoundsRect().Contains(within);
        });
        if (!hidden) static_cast<const TGraphicControl*>(c)->Paint(canvas, within);
    }
    // Above everything drawn, outside the control itself.
    for (const TControl* c : FControls)
        if (painted(c) && c->Focused()) PaintFocusMark(canvas, c->BoundsRect(), areas);
}

TControl* TWinControl::ControlAt(int x, int y, bool enabledOnly) const {
    // The topmost visible graphic control there, unless a windowed one
    // lies above it. Disabled controls take no clicks.
    TControl* top = nullptr;
    for (TControl* c : FControls) {
        if (!c->Visible() || !c->BoundsRect().Contains(x, y)) continue;
        // A windowed control takes its own mouse events, so nothing drawn is looked for where one
        // lies.
        if (c->IsWindowed()) return nullptr;
        // The last match is the topmost. With enabledOnly a disabled control is passed over, and
        // the click can reach an enabled one beneath it.
        if (c->Enabled() || !enabledOnly) top = c;
    }
    return top;
}

void TWinControl::Hover(TControl* control) {
    if (control == FHover) return;
    TControl* old = FHover;
    // Set before the messages go out, so a handler that asks for the hovered control or moves the
    // pointer on finds the new state.
    FHover = control;
    Changed(native::chCursor);
    if (old) {
        TMessage m{CM_MOUSELEAVE, 0, 0, 0};
        old->Perform(m);
    }
    // A leave handler may have moved the pointer's target on.
    if (control && FHover == control) {
        TMessage m{CM_MOUSEENTER, 0, 0, 0};
        control->Perform(m);
    }
}

// Called when a child is destroyed, moved to another parent or, if graphic, hidden. A pointer kept
// here would otherwise receive the next release or leave message.
void TWinControl::Forget(TControl* child) {
    if (FCapture == child) FCapture = nullptr;
    if (FHover == child) {
        FHover = nullptr;
        Changed(native::chCursor);
    }
}

// Disabled controls count as well, so they still show their cursor and get enter and leave
// messages.
void TWinControl::MouseMoved(int x, int y) { Hover(ControlAt(x, y, false)); }

bool TWinControl::MousePressed(int x, int y) {
    TControl* c = ControlAt(x, y, true);
    if (!c) return false;
    // The release goes to this control wherever the pointer is by then, and Dispatch there decides
    // whether it was a click.
    FCapture = c;
    // In the control's own coordinates, as its own window would have them.
    TMessage m{LM_LBUTTONDOWN, 0, MakeMousePos(x - c->Left(), y - c->Top()), 0};
    c->Perform(m);
    return true;
}

bool TWinControl::MouseReleased(int x, int y) {
    TControl* c = FCapture;
    if (!c) return false;
    // Cleared before the message, since the click handler may free the control or start something
    // new.
    FCapture = nullptr;
    // Relative to where the control lies now: a release at (120, 45) over a control at (100, 40)
    // arrives as (20, 5).
    TMessage m{LM_LBUTTONUP, 0, MakeMousePos(x - c->Left(), y - c->Top()), 0};
    c->Perform(m);
    return true;
}

void TWinControl::MouseEntered() {
    // Onto a windowed control: off the graphic ones of the control beneath.
    if (Parent()) Parent()->Hover(nullptr);
    TMessage m{CM_MOUSEENTER, 0, 0, 0};
    Perform(m);
}

void TWinControl::MouseLeft() {
    // A leave handler of the hovered control may free this one, so its life is checked before its
    // own message is sent.
    auto alive = LifeToken();
    Hover(nullptr);
    if (alive.expired()) return;
    TMessage m{CM_MOUSELEAVE, 0, 0, 0};
    Perform(m);
}

// A graphic control has no window to set a cursor on, so the windowed one shows the hovered
// child's cursor in place of its own.
TCursor TWinControl::CurrentCursor() const { return FHover ? FHover->Cursor() : Cursor(); }

bool TGraphicControl::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "TabOrder") SetTabOrder(value.AsInt());
    else return TControl::ReadProperty(name, value);
    return true;
}

// The rectangle is in the parent's coordinates, like BoundsRect, and is cut to the control.
void TGraphicControl::InvalidateArea(const TRect& r) {
    if (Parent()) Parent()->InvalidateRect(r.Intersect(BoundsRect()));
}

// Repaints the old and the new place, each with the focus mark around it if the control has the
// focus.
void TGraphicControl::BoundsChanged(const TRect& before) {
    if (!Parent() || !Visible()) return;
    const auto area = [this](const TRect& r) { return Focused() ? TWinControl::FocusMarkArea(r) : r; };
    Parent()->InvalidateRect(area(before));
    Parent()->InvalidateRect(area(BoundsRect()));
}

void TGraphicControl::LookChanged(unsigned what) {
    if (!Parent()) return;
    if (what & native::chVisible) {
        Parent()->InvalidateRect(Focused() ? TWinControl::FocusMarkArea(BoundsRect()) : BoundsRect());
        // A hidden control must not stay hovered, nor get the release of a press begun on it.
        if (!Visible()) Parent()->Forget(this);
    } else if (what & native::chCursor) {
        // The cursor matters only while the pointer is over this control.
        if (Parent()->HoveredControl() == this) Parent()->Changed(native::chCursor);
    }
    if (Visible() && (what & (native::chFont | native::chColor | native::chPicture | native::chState | native::chText)))
        Parent()->InvalidateRect(BoundsRect());
}
