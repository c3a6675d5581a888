// The browser backend: forms and group boxes are elements with a canvas on
// which the framework paints the graphic controls; buttons, group boxes'
// frames and sliders are the page's own <button>, <fieldset> and
// <input type="range">. The host (the browser) owns the loop: the program
// sets itself up, returns, and goes on from the page's callbacks
// (page.js), which come in through native/Inbound.h.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Resources.h"
#include "forms/Text.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/NativeSound.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The page's side, in page.js.
EM_JS(void, js_create_form, (int id), { VT.createForm(id); });
EM_JS(void, js_create_group_box, (int id, int parent), { VT.createGroupBox(id, parent); });
EM_JS(void, js_create_button, (int id, int parent), { VT.createButton(id, parent); });
EM_JS(void, js_create_slider, (int id, int parent), { VT.createSlider(id, parent); });
EM_JS(void, js_create_stand_in, (int id, int parent), { VT.createStandIn(id, parent); });
// Flags cross into the script as numbers; !! turns 0 or 1 into a real JavaScript boolean.
EM_JS(void, js_set_stand_in, (int id, int kind, int live), { VT.setStandIn(id, kind, !!live); });
EM_JS(void, js_remove, (int id), { VT.remove(id); });
EM_JS(void, js_show_form, (int id, int visible, int maximized, const char* color),
      { VT.showForm(id, !!visible, !!maximized, UTF8ToString(color)); });
EM_JS(void, js_set_title, (const char* text), { VT.setTitle(UTF8ToString(text)); });
EM_JS(void, js_set_typical_text, (const char* text), { VT.typicalText = UTF8ToString(text); });
EM_JS(void, js_set_bounds, (int id, int l, int t, int w, int h), { VT.setBounds(id, l, t, w, h); });
EM_JS(void, js_set_text, (int id, const char* text), { VT.setText(id, UTF8ToString(text)); });
EM_JS(void, js_set_font, (int id, const char* name, int height, int bold), { VT.setFont(id, UTF8ToString(name), height, !!bold); });
EM_JS(void, js_set_enabled, (int id, int on), { VT.setEnabled(id, !!on); });
EM_JS(void, js_set_visible, (int id, int on), { VT.setVisible(id, !!on); });
EM_JS(void, js_set_cursor, (int id, int hand), { VT.setCursor(id, !!hand); });
EM_JS(void, js_set_name, (int id, const char* name), { VT.setName(id, UTF8ToString(name)); });
EM_JS(void, js_set_value_text, (int id, const char* text), { VT.setValueText(id, UTF8ToString(text)); });
EM_JS(void, js_announce, (int id, const char* text), { VT.announce(id, UTF8ToString(text)); });
EM_JS(void, js_set_slider, (int id, int min, int max, int pos, int freq, int line, int page),
      { VT.setSlider(id, min, max, pos, freq, line, page); });
// HEAP32 is indexed in 4-byte units, so the byte address is shifted: address 4096 is element 1024.
// Array.from copies the ids out, because the caller's vector is gone soon after the call.
EM_JS(void, js_set_tab_order, (const int* ids, int n), { VT.setTabOrder(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + n))); });
EM_JS(void, js_set_drawn_tab_stops, (const int* ids, int n),
      { VT.setDrawnTabStops(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + n))); });
// Each rectangle is four ints (left, top, width, height), hence 4 * n elements. A result of 0
// means the page did not open the paint.
EM_JS(int, js_begin_paint, (int id, const int* rects, int n),
      { return VT.beginPaint(id, Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * n))) ? 1 : 0; });
EM_JS(void, js_end_paint, (), { VT.endPaint(); });
EM_JS(void, js_fill_rect, (int l, int t, int w, int h, const char* color), { VT.fillRect(l, t, w, h, UTF8ToString(color)); });
EM_JS(void, js_text, (const char* font, const char* color, int x, int y, const char* text, int cl, int ct, int cw, int ch),
      { VT.text(UTF8ToString(font), UTF8ToString(color), x, y, UTF8ToString(text), cl, ct, cw, ch); });
EM_JS(double, js_text_width, (const char* font, const char* text), { return VT.textWidth(UTF8ToString(font), UTF8ToString(text)); });
EM_JS(int, js_text_height, (const char* font), { var a = VT.ascent(UTF8ToString(font)); return a[0] + a[1]; });
// The pixels, 4 bytes each, are handed over only when the key is not yet in VT.pictures. The
// subarray is a view of the module's memory, not a copy.
EM_JS(void, js_draw, (const char* key, int w, int h, const void* pixels, int x, int y, int sl, int st, int sw, int sh), {
    var k = UTF8ToString(key);
    var p = VT.pictures.get(k) || VT.picture(k, w, h, HEAPU8.subarray(pixels, pixels + 4 * w * h));
    VT.draw(p, x, y, sl, st, sw, sh);
});
EM_JS(void, js_start_timer, (int id, int ms), { VT.startTimer(id, ms); });
EM_JS(void, js_stop_timer, (int id), { VT.stopTimer(id); });
EM_JS(void, js_play, (const void* bytes, int n), { VT.play(HEAPU8.subarray(bytes, bytes + n)); });
EM_JS(int, js_play_outside, (const char* key), { return VT.playOutside(UTF8ToString(key)); });
EM_JS(void, js_stop, (), { VT.stop(); });
// The paint comes back through the exported vt_paint_pending, after the code that asked for it has
// returned to the page.
EM_JS(void, js_schedule_paint, (), { VT.soon(function () { VT.call('_vt_paint_pending'); }); });
EM_JS(int, js_decimal_separator, (), { return VT.decimalSeparator(); });
EM_JS(void, js_halt, (), { VT.halt(); });
EM_JS(void, js_alert, (const char* text), { alert(UTF8ToString(text)); });

namespace native {
namespace {

// The lowest byte is red, so the bytes come out in reverse of the hex number: 0x0000FF gives
// "#ff0000". The eight chars hold exactly '#', six digits and the terminating zero.
std::string Css(TColor c) {
    const TColor rgb = ColorToRGB(c);
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", unsigned(rgb & 0xFF), unsigned(rgb >> 8 & 0xFF), unsigned(rgb >> 16 & 0xFF));
    return s;
}

// Any name other than Arial Narrow falls back to the sans serif face. A bold font of height 13
// gives: bold 13px "VT MS Sans Serif".
std::string CssFont(const TFont& f) {
    const char* family = f.Name == "Arial Narrow" ? "\"VT Arial Narrow\"" : "\"VT MS Sans Serif\"";
    return std::string(f.Bold ? "bold " : "") + std::to_string(f.Height) + "px " + family;
}

class TWebControl;
// Shared by controls and timers. It starts at 1 because CreateControl passes 0 to mean that there
// is no native parent.
int NextId = 1;
// Does not own the controls: the constructor of TWebControl enters itself and the destructor takes
// itself out, so an id found here belongs to a living object.
std::map<int, TWebControl*> Controls;

// The framework's canvas over the page's canvas of one windowed control,
// open between js_begin_paint and js_end_paint.
class TWebCanvas final : public TCanvas {
public:
    void FillRect(const TRect& r, TColor color) override {
        js_fill_rect(r.Left, r.Top, r.Width(), r.Height(), Css(color).c_str());
    }
    void PaintText(const TFont& font, int x, int y, const std::string& text, const TRect&, const TRect& clip) override {
        js_text(CssFont(font).c_str(), Css(font.Color).c_str(), x, y, Cp1250ToUtf8(text).c_str(), clip.Left, clip.Top,
                clip.Width(), clip.Height());
    }
    int TextWidth(const TFont& font, const std::string& text) override { return TextExtent(font, text).Width; }
    void Draw(int x, int y, const TBitmapData& picture, const TRect& source) override {
        // An empty picture has no pixels to hash or hand over.
        if (picture.Empty()) return;
        // The page keeps each picture once, by its contents.
        std::uint32_t hash = 2166136261u;
        // An FNV-1a style hash taken over whole 32-bit pixels rather than bytes; unsigned overflow
        // wraps by definition.
        for (std::uint32_t p : picture.Pixels) hash = (hash ^ p) * 16777619u;
        // The size is part of the key because the hash sees only the run of pixels: the same 16
        // pixels as 2x8 and as 4x4 hash alike.
        const std::string key = std::to_string(picture.Width) + "x" + std::to_string(picture.Height) + ":" + std::to_string(hash);
        js_draw(key.c_str(), picture.Width, picture.Height, picture.Pixels.data(), x, y, source.Left, source.Top,
                source.Width(), source.Height());
    }
};

// Ties one framework control to its page element. Changed pushes properties to the page;
// Invalidate collects areas that PaintPending paints later. The control is held by reference and
// must outlive this object.
class TWebControl final : public TNativeControl {
public:
    // The casts are done once here and serve as kind tests later. FPaints reads FForm, so FForm
    // must stay declared before it: members are initialised in declaration order.
    TWebControl(TControl& control, int id)
        : FControl(control), FId(id), FForm(dynamic_cast<TForm*>(&control)), FWin(dynamic_cast<TWinControl*>(&control)),
          FBar(dynamic_cast<TTrackBar*>(&control)), FPaints(FForm || dynamic_cast<TGroupBox*>(&control)) {
        Controls[id] = this;
    }
    ~TWebControl() override {
        // Leaves the map before the element goes, so a callback that arrives during the removal
        // finds no control.
        Controls.erase(FId);
        js_remove(FId);
    }
    int Id() const { return FId; }
    TControl& Control() const { return FControl; }

    // Only queues the area; a burst of calls ends in one scheduled paint. Controls without a
    // canvas of their own ignore it.
    void Invalidate(const TRect& r) override {
        if (!FPaints) return;
        FPending.push_back(r);
        SchedulePaint();
    }
    // Paints during the call and leaves FPending alone, so areas queued earlier are still painted
    // at the scheduled time.
    void PaintNow(const std::vector<TRect>& areas, bool) override { Paint(areas); }

    void Paint(const std::vector<TRect>& areas) {
        if (!FPaints || areas.empty()) return;
        // Flattened for js_begin_paint: a rectangle at 10, 20 that is 30 wide and 40 high becomes
        // 10, 20, 30, 40.
        std::vector<int> rects;
        for (const TRect& r : areas) rects.insert(rects.end(), {r.Left, r.Top, r.Width(), r.Height()});
        // If the page declines, nothing is drawn and js_end_paint must not be called, as no paint
        // is open.
        if (!js_begin_paint(FId, rects.data(), int(areas.size()))) return;
        TWebCanvas canvas;
        const TColor color = FControl.EffectiveColor();
        // Only a form passes a background colour; a group box passes null. FWin is used unchecked
        // because FPaints holds just for forms and group boxes.
        FWin->PaintControls(canvas, areas, FForm ? &color : nullptr);
        js_end_paint();
    }
    void PaintPending() {
        std::vector<TRect> areas;
        // Emptied before painting, so an area invalidated while painting lands in the new list and
        // waits for the next round instead of being lost.
        areas.swap(FPending);
        Paint(areas);
    }
    void RepaintAll() {
        if (FPaints) Invalidate(TRect::Bounds(0, 0, FControl.Width(), FControl.Height()));
    }

    void Changed(unsigned what) override {
        if (FForm) {
            // A form is placed at 0, 0 whatever its own Left and Top say; only its size matters to
            // the page.
            if (what & chBounds) js_set_bounds(FId, 0, 0, FControl.Width(), FControl.Height());
            if (what & (chVisible | chShow | chColor)) {
                js_show_form(FId, FForm->Visible(), FForm->WindowState() == TWindowState::wsMaximized,
                             Css(FForm->EffectiveColor()).c_str());
                // Goes through the controls of all forms, not just this one's; StandInChanged
                // returns at once for windowed controls.
                if (FForm->Visible())
                    for (auto& [id, c] : Controls) c->StandInChanged();
                if (FForm->Visible()) RepaintAll();
            }
            // A window that is shown becomes the active one, from inside
            // chShow, so an exception of the start reaches Run's caller.
            if ((what & chShow) && FForm->Visible() && !inbound::Activated(*FForm)) return;
        } else if (what & chBounds) {
            js_set_bounds(FId, FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
        }
        // Stands before the early return below because a graphic control can also be the one whose
        // tab order changed.
        if (what & chTabOrder) DrawnTabStopsChanged();
        // From here on FWin is not null, which the cursor and tab order code relies on.
        if (!FWin) {
            if (what & (chAccessible | chText | chCursor)) StandInChanged();
            if (what & chText) js_set_text(FId, Cp1250ToUtf8(FControl.Caption()).c_str());
            if (what & chVisible) js_set_visible(FId, FControl.Visible());
            if (what & (chText | chAccessible)) js_set_name(FId, Cp1250ToUtf8(FControl.AccessibleName()).c_str());
            return;
        }
        if (what & chEnabled) js_set_enabled(FId, FControl.Enabled());
        if (what & chFont) js_set_font(FId, FControl.Font().Name.c_str(), FControl.Font().Height, FControl.Font().Bold);
        if (what & chCursor) js_set_cursor(FId, FWin->CurrentCursor() == TCursor::crHandPoint);
        // A form's caption is not sent as text here; the page's title is set once in
        // InitializeApplication.
        if ((what & chText) && !FForm) js_set_text(FId, Cp1250ToUtf8(FControl.Caption()).c_str());
        if ((what & chState) && FBar)
            js_set_slider(FId, FBar->Min(), FBar->Max(), FBar->Position(), FBar->Frequency(), FBar->LineSize(), FBar->PageSize());
        // A form's visibility has already gone out with js_show_form above.
        if (!FForm && (what & chVisible)) js_set_visible(FId, FControl.Visible());
        if (what & (chText | chAccessible)) {
            const std::string& name = FControl.AccessibleName();
            js_set_name(FId, Cp1250ToUtf8(name).c_str());
        }
        // A slider says its value in words (the cross-section in cm²).
        if ((what & chAccessible) && FBar) js_set_value_text(FId, FControl.AccessibleValue().c_str());  // UTF-8 already
        // The readings' calm sentence, in the form's live region.
        if ((what & chAnnounce) && FForm && FForm->Visible())
            js_announce(FId, Cp1250ToUtf8(FForm->Announcement()).c_str());
        // The windowed controls' order, as opposed to the drawn stops sent above. Controls without
        // a native side are left out, as the page has no id for them.
        if (what & chTabOrder) {
            std::vector<TWinControl*> list;
            FWin->GetTabOrderList(list);
            std::vector<int> ids;
            for (TWinControl* c : list)
                if (auto* n = static_cast<TWebControl*>(c->NativeControl())) ids.push_back(n->Id());
            js_set_tab_order(ids.data(), int(ids.size()));
        }
        // Colour and state affect what is painted on the canvas, so the whole of it is queued
        // again.
        if ((what & (chColor | chState)) && FPaints) RepaintAll();
    }

    // Defined further down, after the flags it reads.
    static void SchedulePaint();

    // The drawn controls the keyboard reaches come after the windowed ones,
    // as on the desktop: their stand-ins take the focus.
    void DrawnTabStopsChanged() {
        // The static_cast below holds because CreateControl makes no other kind of native control
        // than TWebControl.
        std::vector<int> ids;
        for (TControl* c : TWinControl::DrawnTabStops(FControl))
            if (auto* n = static_cast<TWebControl*>(c->NativeControl())) ids.push_back(n->Id());
        js_set_drawn_tab_stops(ids.data(), int(ids.size()));
    }

    // What a graphic control is to assistive technology: a text (live or
    // not), a picture that answers clicks (a button), another picture. A
    // layout sets the flags and binds the events after making the control
    // and tells nobody, so this is asked again when its form is shown.
    void StandInChanged() {
        if (FWin) return;
        // Reads as label 0, otherwise image with an OnClick handler 1, otherwise 2. An image
        // without a handler is therefore 2, like any remaining graphic control.
        const int kind = dynamic_cast<TLabel*>(&FControl) ? 0 : dynamic_cast<TImage*>(&FControl) && FControl.OnClick ? 1 : 2;
        js_set_stand_in(FId, kind, FControl.AccessibleLive());
    }

private:
    TControl& FControl;
    const int FId;
    TForm* const FForm;
    TWinControl* const FWin;
    TTrackBar* const FBar;
    const bool FPaints;
    // Areas in the control's own coordinates, waiting for PaintPending.
    std::vector<TRect> FPending;
};

// True from the request to the page until PaintAllPending runs, so that many invalidations lead to
// one callback.
bool PaintScheduled = false;
// Set by QuitMessageLoop and not cleared again; from then on no paint is scheduled or carried out.
bool Halted = false;

void PaintAllPending(void*) {
    // Cleared before any painting, so that an Invalidate made by a paint can schedule the next
    // round.
    PaintScheduled = false;
    if (Halted) return;
    // Painting runs framework code that may create or destroy controls, which would upset a loop
    // over the map itself. The ids are copied first and each is looked up again just before its
    // turn.
    std::vector<int> ids;
    for (auto& [id, c] : Controls) ids.push_back(id);
    for (int id : ids) {
        auto it = Controls.find(id);
        if (it != Controls.end()) it->second->PaintPending();
    }
}

void TWebControl::SchedulePaint() {
    if (PaintScheduled || Halted) return;
    PaintScheduled = true;
    js_schedule_paint();
}

// A page timer known by id. The page calls vt_timer with that id, which finds the object in Timers
// and wakes its TTimer.
class TWebTimer final : public TNativeTimer {
public:
    explicit TWebTimer(TTimer& timer) : FTimer(timer), FId(NextId++) { Timers[FId] = this; }
    ~TWebTimer() override {
        // Stops the page's timer first; a wake-up that still arrives after the erase finds no
        // entry and is ignored.
        js_stop_timer(FId);
        Timers.erase(FId);
    }
    void Start(unsigned ms) override { js_start_timer(FId, int(ms)); }
    void Stop() override { js_stop_timer(FId); }
    TTimer& Timer() const { return FTimer; }
    // Living timers by id, not owned. Kept apart from Controls, though both draw their ids from
    // NextId.
    static inline std::map<int, TWebTimer*> Timers;

private:
    TTimer& FTimer;
    const int FId;
};

// Null for an unknown id, such as that of a control destroyed before the page's event came in.
TWebControl* Find(int id) {
    auto it = Controls.find(id);
    return it == Controls.end() ? nullptr : it->second;
}

}  // namespace

// Makes the page element first, then the object that speaks for it, then sends the initial state.
// Returns null when the control can have no element; the id taken for it is then simply skipped.
std::unique_ptr<TNativeControl> CreateControl(TControl& control) {
    const int id = NextId++;
    const TControl* parent = control.Parent();
    auto* parentNative = parent ? static_cast<TWebControl*>(parent->NativeControl()) : nullptr;
    const int parentId = parentNative ? parentNative->Id() : 0;
    if (dynamic_cast<TForm*>(&control)) {
        js_create_form(id);
    } else if (!parentNative) {
        // Every control but a form needs a parent element. The form test comes first because a
        // form may have none.
        return nullptr;
    } else if (dynamic_cast<TTrackBar*>(&control)) {
        js_create_slider(id, parentId);
    } else if (dynamic_cast<TButton*>(&control)) {
        js_create_button(id, parentId);
    } else if (dynamic_cast<TGroupBox*>(&control)) {
        js_create_group_box(id, parentId);
    } else if (control.IsWindowed()) {
        // A windowed control of a kind this backend has no element for.
        return nullptr;
    } else {
        // Painted by its parent; an unseen element for assistive technology.
        js_create_stand_in(id, parentId);
    }
    auto native = std::make_unique<TWebControl>(control, id);
    // chShow is left out, so creating a form does not activate it; that waits for a later Changed
    // with chShow.
    native->Changed(chBounds | chEnabled | chFont | chText | chCursor | chState | chColor | chAccessible);
    return native;
}

std::unique_ptr<TNativeTimer> CreateTimer(TTimer& timer) { return std::make_unique<TWebTimer>(timer); }

// The page's clock counts milliseconds with a fraction: 1.5 ms becomes 1500000 ns.
std::int64_t MonotonicNanoseconds() { return std::int64_t(emscripten_get_now() * 1e6); }

TTextSize TextExtent(const TFont& font, const std::string& text) {
    // Whole pixels: each character's advance, rounded, as drawn.
    const std::string css = CssFont(font);
    return {int(js_text_width(css.c_str(), Cp1250ToUtf8(text).c_str())), js_text_height(css.c_str())};
}

// The text is cut before conversion, since index counts Windows-1250 bytes and a letter such as č
// takes two bytes in UTF-8. An index past the end gives the width of the whole text.
std::optional<double> TextOffset(const TFont& font, const std::string& text, size_t index) {
    // One byte is one character in Windows-1250, each at its rounded advance.
    const std::string head = Cp1250ToUtf8(text.substr(0, std::min(index, text.size())));
    return js_text_width(CssFont(font).c_str(), head.c_str());
}

// Anything but a comma, including an unexpected code, counts as a point.
char RegionalDecimalSeparator() {
    const int c = js_decimal_separator();
    return c == ',' ? ',' : '.';
}

void InitializeApplication() {
    // The page's title is the program's.
    js_set_title(Cp1250ToUtf8(Application->Title).c_str());
    js_set_typical_text(Cp1250ToUtf8(Application->TypicalText()).c_str());
}
bool LoopBlocks() { return false; }
// Returns at once, as LoopBlocks announces, so coming back from here does not mean that the
// program has ended.
void RunMessageLoop() {}
void QuitMessageLoop() {
    // Set before the page is told, so a paint already scheduled does nothing when its callback
    // comes.
    Halted = true;
    js_halt();
}
void ShowMessageBox(const std::string& title, const std::string& text) { js_alert((title + "\n\n" + text).c_str()); }

// A sound among the resources is played from memory and reported as true. Otherwise the page is
// asked by key, "WAVE/Click" for the name Click, and its answer is the result.
bool PlayResourceSound(std::string_view name, unsigned) {
    auto data = FindResourceData("WAVE", name);
    if (!data) return js_play_outside(("WAVE/" + std::string(name)).c_str()) != 0;
    js_play(data->data(), int(data->size()));
    return true;
}
void StopSound() { js_stop(); }

}  // namespace native

// The page's callbacks.
extern "C" {
EMSCRIPTEN_KEEPALIVE void vt_paint_pending() { native::PaintAllPending(nullptr); }
// An id without a control is ignored, here and in the other callbacks that take one.
EMSCRIPTEN_KEEPALIVE void vt_clicked(int id) {
    if (auto* c = native::Find(id)) inbound::Clicked(c->Control());
}
EMSCRIPTEN_KEEPALIVE void vt_scrolled(int id, int position) {
    if (auto* c = native::Find(id))
        if (auto* bar = dynamic_cast<TTrackBar*>(&c->Control())) inbound::Scrolled(*bar, position);
}
EMSCRIPTEN_KEEPALIVE void vt_scroll_key(int id, int key) {
    if (auto* c = native::Find(id))
        if (auto* bar = dynamic_cast<TTrackBar*>(&c->Control())) {
            // When ScrollKey returns true, the slider's state is sent back to the page. The
            // control is looked up afresh because the program's handlers may have destroyed it
            // meanwhile, leaving c dangling.
            if (inbound::ScrollKey(*bar, TTrackBar::TScrollKey(key)))
                if (auto* again = native::Find(id)) again->Changed(native::chState);
        }
}
// kind: 0 entered, 1 moved, 2 pressed, 3 released, 4 left. Returns
// whether a graphic control took a press or release.
EMSCRIPTEN_KEEPALIVE int vt_pointer(int id, int kind, int x, int y) {
    auto* c = native::Find(id);
    if (!c) return 0;
    auto* win = dynamic_cast<TWinControl*>(&c->Control());
    if (!win) return 0;
    switch (kind) {
    // The move is reported first, and the entry only follows if PointerMoved returned true.
    case 0: if (inbound::PointerMoved(*win, x, y)) inbound::PointerEntered(*win); return 0;
    case 1: inbound::PointerMoved(*win, x, y); return 0;
    // Taken becomes 1 or 0 for the page.
    case 2: return inbound::PointerPressed(*win, x, y).Taken;
    case 3: return inbound::PointerReleased(*win, x, y).Taken;
    // Any other kind counts as leaving, for which the position is not needed.
    default: inbound::PointerLeft(*win); return 0;
    }
}
EMSCRIPTEN_KEEPALIVE void vt_timer(int id) {
    auto it = native::TWebTimer::Timers.find(id);
    // The timer may have been destroyed between the page's tick and this call.
    if (it != native::TWebTimer::Timers.end()) inbound::TimerWoke(it->second->Timer());
}
EMSCRIPTEN_KEEPALIVE void vt_scale_changed() { inbound::ScaleChanged(); }
// A drawn tab stop's stand-in: kind 0 focus gone, 1 focus came, 2 key down,
// 3 key up (key: Windows' virtual key, Space or Enter).
EMSCRIPTEN_KEEPALIVE int vt_drawn_key(int id, int kind, int key) {
    auto* c = native::Find(id);
    if (!c) return 0;
    // key matters only for key down and key up; the focus cases ignore it. Any kind other than 0,
    // 1 or 2 is treated as key up.
    switch (kind) {
    case 0: return inbound::FocusChanged(c->Control(), false);
    case 1: return inbound::FocusChanged(c->Control(), true);
    case 2: return inbound::KeyDown(c->Control(), unsigned(key));
    default: return inbound::KeyUp(c->Control(), unsigned(key));
    }
}
}
