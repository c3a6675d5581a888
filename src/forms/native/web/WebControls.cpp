// Each control's element on the page, kept in step with the control; what
// a form or group box paints, gathered and painted at the page's next
// animation frame: timer events fall due 100 times a second, a display
// shows 60 frames or fewer, and a hidden page none.
#include "WebBackend.h"
#include "WebBridge.h"

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Text.h"
#include "forms/TrackBar.h"
#include "forms/native/Inbound.h"

#include <algorithm>
#include <map>

namespace native {
namespace {

int LastId = 0;
std::map<int, TWebControl*> Controls;
bool PaintScheduled = false;

void SchedulePaint() {
    if (PaintScheduled || Halted()) return;
    PaintScheduled = true;
    js_schedule_paint();
}

}  // namespace

int NextId() { return ++LastId; }

TWebControl::TWebControl(TControl& control, int id)
    : FControl(control), FId(id), FForm(dynamic_cast<TForm*>(&control)), FWin(dynamic_cast<TWinControl*>(&control)),
      FBar(dynamic_cast<TTrackBar*>(&control)), FPaints(FForm || dynamic_cast<TGroupBox*>(&control)) {
    Controls[id] = this;
}

TWebControl::~TWebControl() {
    Controls.erase(FId);
    js_remove(FId);
}

TWebControl* TWebControl::Find(int id) {
    auto it = Controls.find(id);
    return it == Controls.end() ? nullptr : it->second;
}

void TWebControl::Invalidate(const TRect& r) {
    if (!FPaints || r.Empty()) return;
    // Several timer events go into one frame: an area already pending (a
    // reading's, again and again) is painted once.
    for (const TRect& p : FPending)
        if (p.Contains(r)) return;
    std::erase_if(FPending, [&](const TRect& p) { return r.Contains(p); });
    FPending.push_back(r);
    SchedulePaint();
}

void TWebControl::PaintNow(const std::vector<TRect>& areas, bool) {
    for (const TRect& r : areas) Invalidate(r);
}

void TWebControl::Paint(const std::vector<TRect>& areas) {
    if (!FPaints || areas.empty()) return;
    std::vector<int> rects;
    for (const TRect& r : areas) rects.insert(rects.end(), {r.Left, r.Top, r.Width(), r.Height()});
    if (!js_begin_paint(FId, rects.data(), int(areas.size()), FForm != nullptr)) return;
    TWebCanvas canvas;
    const TColor color = FControl.EffectiveColor();
    FWin->PaintControls(canvas, areas, FForm ? &color : nullptr);
    js_end_paint();
}

void TWebControl::PaintPending() {
    std::vector<TRect> areas;
    areas.swap(FPending);
    Paint(areas);
}

// A slice of the start paints a band of a form this high (layout pixels),
// of some tens of ms on a slow machine: the whole form at once was one
// task of over a tenth of a second.
constexpr int StartBand = 90;

void TWebControl::PaintFirstBand() {
    std::vector<TRect> areas;
    areas.swap(FPending);
    TRect band = areas.front();
    if (band.Height() > StartBand) {
        band.Bottom = band.Top + StartBand;
        // A picture is drawn whole in one band: drawn in two parts, each
        // scaled on its own, its pixels along the cut would differ.
        for (bool moved = true; moved;) {
            moved = false;
            for (int i = 0; i < FWin->ControlCount(); ++i) {
                const TControl* c = FWin->Controls(i);
                const TRect r = c->BoundsRect();
                if (dynamic_cast<const TImage*>(c) && r.Top < band.Bottom && r.Bottom > band.Bottom) {
                    band.Bottom = r.Bottom;
                    moved = true;
                }
            }
        }
        band.Bottom = std::min(band.Bottom, areas.front().Bottom);
        areas.front().Top = band.Bottom;
    } else {
        areas.erase(areas.begin());
    }
    // What is left, before anything the paint asks for.
    FPending = std::move(areas);
    Paint({band});
}

bool TWebControl::PaintAllPending(bool one) {
    PaintScheduled = false;
    if (Halted()) return false;
    // A paint may free controls: each is looked up again.
    std::vector<int> ids;
    for (auto& [id, c] : Controls)
        if (!c->FPending.empty()) ids.push_back(id);
    for (int id : ids) {
        TWebControl* c = Find(id);
        if (!c) continue;
        if (!one) {
            c->PaintPending();
            continue;
        }
        if (!c->DecodeOnePicture()) c->PaintFirstBand();
        break;
    }
    return one && std::any_of(Controls.begin(), Controls.end(), [](auto& e) { return !e.second->FPending.empty(); });
}

// A picture is decoded when first drawn: in a slice of the start, in a
// slice of its own before the paint that draws it.
bool TWebControl::DecodeOnePicture() const {
    if (!FWin) return false;
    for (int i = 0; i < FWin->ControlCount(); ++i) {
        const auto* image = dynamic_cast<const TImage*>(FWin->Controls(i));
        if (image && image->Visible() && !image->Picture().Empty() && !image->Picture().Decoded()) {
            image->Picture().Bitmap();
            return true;
        }
    }
    return false;
}

void TWebControl::RepaintAll() {
    if (FPaints) Invalidate(TRect::Bounds(0, 0, FControl.Width(), FControl.Height()));
}

void TWebControl::Changed(unsigned what) {
    if (FForm) {
        if (what & chBounds) js_set_bounds(FId, 0, 0, FControl.Width(), FControl.Height());
        if (what & (chVisible | chShow | chColor)) {
            js_show_form(FId, FForm->Visible(), FForm->WindowState() == TWindowState::wsMaximized,
                         Css(FForm->EffectiveColor()).c_str());
            if (FForm->Visible())
                for (auto& [id, c] : Controls) c->ProxyChanged();
            if (FForm->Visible()) RepaintAll();
        }
        // A window that is shown becomes the active one, from inside
        // chShow, so an exception of the start reaches Run's caller.
        if ((what & chShow) && FForm->Visible() && !inbound::Activated(*FForm)) return;
    } else if (what & chBounds) {
        js_set_bounds(FId, FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
    }
    if (what & chTabOrder) DrawnTabStopsChanged();
    if (!FWin) {
        if (what & (chAccessible | chText | chCursor)) ProxyChanged();
        if (what & chText) js_set_text(FId, Cp1250ToUtf8(FControl.Caption()).c_str(), Calm());
        if ((what & chAnnounce) && FControl.AccessibleLive()) js_told(FId);
        if (what & chVisible) js_set_visible(FId, FControl.Visible());
        if (what & (chText | chAccessible)) NameChanged();
        return;
    }
    if (what & chEnabled) js_set_enabled(FId, FControl.Enabled());
    if (what & chFont) js_set_font(FId, FControl.Font().Name.c_str(), FControl.Font().Height, FControl.Font().Bold);
    if (what & chCursor) js_set_cursor(FId, FWin->CurrentCursor() == TCursor::crHandPoint);
    if ((what & chText) && !FForm) js_set_text(FId, Cp1250ToUtf8(FControl.Caption()).c_str(), false);
    if ((what & chState) && FBar) js_set_slider(FId, FBar->Min(), FBar->Max(), FBar->Position(), FBar->Frequency());
    if (!FForm && (what & chVisible)) js_set_visible(FId, FControl.Visible());
    if (what & (chText | chAccessible)) NameChanged();
    // A slider says its value in words (the cross-section in cm²).
    if ((what & chAccessible) && FBar) js_set_value_text(FId, FControl.AccessibleValue().c_str());  // UTF-8 already
    // The readings' calm sentence, in the form's live region.
    if ((what & chAnnounce) && FForm && FForm->Visible())
        js_announce(FId, Cp1250ToUtf8(FForm->Announcement()).c_str());
    if (what & chTabOrder) {
        std::vector<TWinControl*> list;
        FWin->GetTabOrderList(list);
        std::vector<int> ids;
        for (TWinControl* c : list)
            if (auto* n = static_cast<TWebControl*>(c->NativeControl())) ids.push_back(n->Id());
        js_set_tab_order(ids.data(), int(ids.size()));
    }
    if ((what & (chColor | chState)) && FPaints) RepaintAll();
}

// A live reading on a shown form is announced calmly after each change
// (TAnnouncer), and its proxy says the new text only then: a text that
// changed with every timer event would raise assistive technology's events
// as often, and Orca in Firefox, flooded, drops the live region's sentences.
bool TWebControl::Calm() const {
    const TControl* top = &FControl;
    while (top->Parent()) top = top->Parent();
    return FControl.AccessibleLive() && FControl.Visible() && top->Visible() && !FControl.Loading();
}

// The drawn controls the keyboard reaches come after the windowed ones, as
// on the desktop: their proxies take the focus.
void TWebControl::DrawnTabStopsChanged() {
    std::vector<int> ids;
    for (TControl* c : TWinControl::DrawnTabStops(FControl))
        if (auto* n = static_cast<TWebControl*>(c->NativeControl())) ids.push_back(n->Id());
    js_set_drawn_tab_stops(ids.data(), int(ids.size()));
}

// What a graphic control is to assistive technology: a heading, a text
// (live or not), a picture that answers clicks (a button), another picture.
// A layout sets the flags and binds the events after making the control
// and tells nobody, so this is asked again when its form is shown.
void TWebControl::ProxyChanged() {
    if (FWin) return;
    using web::TProxyRole;
    const int level = FControl.AccessibleHeading();
    const TProxyRole role = level > 0                                                    ? TProxyRole::Heading
                            : dynamic_cast<TLabel*>(&FControl)                           ? TProxyRole::Text
                            : dynamic_cast<TImage*>(&FControl) && FControl.OnClick ? TProxyRole::PictureButton
                                                                                   : TProxyRole::Picture;
    // Asked again with each of a reading's texts: the page hears of a change.
    const TProxy proxy{int(role), FControl.AccessibleLive(), level};
    if (proxy == FProxy) return;
    FProxy = proxy;
    js_set_proxy_role(FId, proxy.Role, proxy.Live, proxy.Level);
}

// A reading's name comes again with each of its texts: the page hears of a change.
void TWebControl::NameChanged() {
    const std::string& name = FControl.AccessibleName();
    if (FNamed && name == FName) return;
    FNamed = true;
    FName = name;
    js_set_name(FId, Cp1250ToUtf8(name).c_str());
}

std::unique_ptr<TNativeControl> CreateControl(TControl& control) {
    const int id = NextId();
    const TControl* parent = control.Parent();
    auto* parentNative = parent ? static_cast<TWebControl*>(parent->NativeControl()) : nullptr;
    const int parentId = parentNative ? parentNative->Id() : 0;
    if (dynamic_cast<TForm*>(&control)) {
        js_create_form(id);
    } else if (!parentNative) {
        return nullptr;
    } else if (dynamic_cast<TTrackBar*>(&control)) {
        js_create_slider(id, parentId);
    } else if (dynamic_cast<TButton*>(&control)) {
        js_create_button(id, parentId);
    } else if (dynamic_cast<TGroupBox*>(&control)) {
        js_create_group_box(id, parentId);
    } else if (control.IsWindowed()) {
        return nullptr;
    } else {
        // Painted by its parent; an unseen element for assistive technology.
        js_create_proxy(id, parentId);
    }
    auto native = std::make_unique<TWebControl>(control, id);
    native->Changed(chBounds | chEnabled | chFont | chText | chCursor | chState | chColor | chAccessible);
    return native;
}

}  // namespace native
