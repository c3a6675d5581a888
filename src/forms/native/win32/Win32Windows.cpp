// Windows and controls: forms are top-level windows of our own class;
// buttons and group boxes are the system's BUTTON windows, sliders the
// common controls' track bar. Graphic controls have no window: the
// framework paints them on the window they lie on, which reports the
// pointer to it.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/TrackBar.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <vector>

namespace native {
namespace {

constexpr UINT_PTR SubclassId = 1;

const std::wstring& FormClass() {
    static const std::wstring name = WindowClassName(L"Form");
    return name;
}

class TWinNative;

TWinNative* NativeOfWindow(HWND hwnd) {
    return reinterpret_cast<TWinNative*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HBRUSH SolidBrush(TColor color) {
    static std::map<COLORREF, HBRUSH> brushes;  // a few colours, kept
    const COLORREF c = ToColorRef(color);
    HBRUSH& b = brushes[c];
    if (!b) b = CreateSolidBrush(c);
    return b;
}

class TWinNative final : public TNativeControl {
public:
    TWinNative(TControl& control, HWND hwnd)
        : FControl(control), FHwnd(hwnd), FWin(dynamic_cast<TWinControl*>(&control)),
          FForm(dynamic_cast<TForm*>(&control)), FBar(dynamic_cast<TTrackBar*>(&control)) {
        SetWindowLongPtrW(FHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TWinNative() override {
        SetWindowLongPtrW(FHwnd, GWLP_USERDATA, 0);
        DestroyWindow(FHwnd);
    }

    HWND Handle() const { return FHwnd; }
    TControl& Control() const { return FControl; }

    // Erased: a group box's own painting draws only its frame and caption,
    // and a transparent label that moved would leave its old ink behind.
    // A form's painting fills everything and ignores the erase.
    void Invalidate(const TRect& r) override {
        const RECT d = ToDevice(r);
        InvalidateRect(FHwnd, &d, TRUE);
    }
    // One window's WM_PAINT at once; the system's children paint their own.
    void PaintNow(const std::vector<TRect>& areas, bool) override {
        for (const TRect& r : areas) Invalidate(r);
        UpdateWindow(FHwnd);
    }

    void Changed(unsigned what) override {
        if (what & chBounds) {
            if (FForm) {
                SetWindowPos(FHwnd, nullptr, 0, 0, ToDevice(FControl.Width()), ToDevice(FControl.Height()),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                // Each edge scaled on its own: neighbours stay neighbours.
                const RECT r = ToDevice(FControl.BoundsRect());
                MoveWindow(FHwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            }
        }
        if (what & chEnabled) EnableWindow(FHwnd, FControl.Enabled());
        if (what & chFont) SendMessageW(FHwnd, WM_SETFONT, WPARAM(ControlFont(FControl.Font())), TRUE);
        if ((what & chText) || (FForm && (what & chAccessible))) SetWindowTextW(FHwnd, WindowName().c_str());
        // A slider says what it means: its window text (which Wine names it
        // by) and the name annotated on its object (which Windows prefers
        // to the label before it).
        if ((what & chAccessible) && FBar) {
            const std::wstring name = AccessibleText(FControl);
            SetWindowTextW(FHwnd, name.c_str());
            NameForClients(FHwnd, name);
        }
        if (what & chCursor) {
            POINT p;
            if (GetCursorPos(&p) && WindowFromPoint(p) == FHwnd) SetCursor(CursorHandle());
        }
        if ((what & chState) && FBar) SyncTrackBar();
        if (FForm) {
            if (what & chState) {
                const LONG_PTR style = FForm->BorderStyle() == TBorderStyle::bsNone ? WS_POPUP : WS_OVERLAPPEDWINDOW;
                SetWindowLongPtrW(FHwnd, GWL_STYLE, style | WS_CLIPCHILDREN | (GetWindowLongPtrW(FHwnd, GWL_STYLE) & WS_VISIBLE));
                SetWindowPos(FHwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
            if ((what & (chVisible | chShow)) && FControl.Visible()) ShowForm();
            else if ((what & chVisible) && !FControl.Visible()) ShowWindow(FHwnd, SW_HIDE);
            if (what & chZOrder) {
                SetWindowPos(FHwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                SetForegroundWindow(FHwnd);
            }
        } else if (what & chVisible) {
            ShowWindow(FHwnd, FControl.Visible() ? SW_SHOWNA : SW_HIDE);
        }
        if (what & (chColor | chFont)) InvalidateRect(FHwnd, nullptr, TRUE);
        if (what & chTabOrder) ApplyTabOrder();
    }

    HWND LastFocus = nullptr;  // of a form, while it is not active

    // A form moved to a monitor of another DPI. The main form's monitor
    // sets the one scale: every window takes it.
    void DpiChanged(int dpi, const RECT& suggested) {
        if (FForm == Application->MainForm() && dpi != Dpi()) {
            SetDpi(dpi);
            inbound::ScaleChanged();
        }
        if (FForm->WindowState() == TWindowState::wsMaximized) {
            MONITORINFO info{sizeof info, {}, {}, 0};
            GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &info);
            const RECT& m = info.rcMonitor;
            SetWindowPos(FHwnd, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(FHwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        InvalidateRect(FHwnd, nullptr, TRUE);
    }

    HCURSOR CursorHandle() const {
        const TCursor c = FWin ? FWin->CurrentCursor() : FControl.Cursor();
        return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(c == TCursor::crHandPoint ? IDC_HAND : IDC_ARROW));
    }

    // Pointer and notification messages of a form or group box; true when
    // handled.
    bool Handle(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
        TWinControl& win = *FWin;
        const int x = ToLogical(GET_X_LPARAM(lp)), y = ToLogical(GET_Y_LPARAM(lp));
        switch (msg) {
        case WM_MOUSEMOVE:
            if (!FTracking) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, FHwnd, 0};
                FTracking = TrackMouseEvent(&t);
                if (!inbound::PointerEntered(win)) return true;
            }
            return !inbound::PointerMoved(win, x, y);
        case WM_MOUSELEAVE:
            FTracking = false;
            inbound::PointerLeft(win);
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const HWND hwnd = FHwnd;  // `this` may be gone after the handler
            const inbound::TPointerResult r = inbound::PointerPressed(win, x, y);
            if (!r.Taken) return false;
            // The release comes here, wherever the pointer is by then.
            if (r.Alive) SetCapture(hwnd);
            return true;
        }
        case WM_LBUTTONUP:
            if (GetCapture() == FHwnd) ReleaseCapture();
            return inbound::PointerReleased(win, x, y).Taken;
        case WM_SETCURSOR:
            if (LOWORD(lp) != HTCLIENT || HWND(wp) != FHwnd) return false;
            SetCursor(CursorHandle());
            result = TRUE;
            return true;
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED && lp) {
                if (TWinNative* child = NativeOfWindow(HWND(lp))) {
                    inbound::Clicked(child->Control());
                    return true;
                }
            }
            return false;
        case WM_HSCROLL:
            if (lp && LOWORD(wp) != TB_ENDTRACK) {
                if (TWinNative* child = NativeOfWindow(HWND(lp)); child && child->FBar) {
                    inbound::Scrolled(*child->FBar, int(SendMessageW(HWND(lp), TBM_GETPOS, 0, 0)));
                    return true;
                }
            }
            return false;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // The system's controls show the colour of what they lie on.
            TWinNative* child = NativeOfWindow(HWND(lp));
            const TColor color = child ? child->Control().EffectiveColor() : win.EffectiveColor();
            SetBkColor(HDC(wp), ToColorRef(color));
            SetTextColor(HDC(wp), ToColorRef(child ? child->Control().Font().Color : win.Font().Color));
            result = LRESULT(SolidBrush(color));
            return true;
        }
        default:
            return false;
        }
    }

private:
    // A form's window bears its accessible name ("Vedení tepla"), for the
    // taskbar and for assistive technology; its caption is the designer's.
    std::wstring WindowName() const {
        return WideFromCp1250(FForm && !FControl.AccessibleName().empty() ? FControl.AccessibleName() : FControl.Caption());
    }

    void ShowForm() {
        const bool wasVisible = IsWindowVisible(FHwnd);
        if (FForm->WindowState() == TWindowState::wsMaximized) {
            SetWindowPos(FHwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(FHwnd, SW_SHOWMAXIMIZED);
        } else {
            if (!wasVisible) {
                int left = ToDevice(FForm->Left()), top = ToDevice(FForm->Top());
                if (FForm->Position() == TPosition::poScreenCenter) {
                    left = (GetSystemMetrics(SM_CXSCREEN) - ToDevice(FForm->Width())) / 2;
                    top = (GetSystemMetrics(SM_CYSCREEN) - ToDevice(FForm->Height())) / 2;
                }
                SetWindowPos(FHwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            ShowWindow(FHwnd, SW_SHOW);
        }
        SetForegroundWindow(FHwnd);
    }

    void SyncTrackBar() {
        TTrackBar& bar = *FBar;
        LONG_PTR style = GetWindowLongPtrW(FHwnd, GWL_STYLE) & ~LONG_PTR(TBS_TOP | TBS_BOTTOM | TBS_BOTH);
        SetWindowLongPtrW(FHwnd, GWL_STYLE, style | (bar.TicksBelow() ? TBS_BOTTOM : TBS_TOP));
        SendMessageW(FHwnd, TBM_SETRANGEMIN, FALSE, bar.Min());
        SendMessageW(FHwnd, TBM_SETRANGEMAX, FALSE, bar.Max());
        SendMessageW(FHwnd, TBM_SETTICFREQ, WPARAM(bar.Frequency()), 0);
        SendMessageW(FHwnd, TBM_SETLINESIZE, 0, bar.LineSize());
        SendMessageW(FHwnd, TBM_SETPAGESIZE, 0, bar.PageSize());
        SendMessageW(FHwnd, TBM_SETPOS, TRUE, bar.Position());
    }

    // The dialog manager's Tab follows the windows' z-order.
    void ApplyTabOrder() {
        std::map<HWND, HWND> lastInParent;
        for (const TWinControl* c : TWinControl::WindowTabOrder(FControl)) {
            auto* n = static_cast<TWinNative*>(c->NativeControl());
            if (!n) continue;
            HWND parent = GetParent(n->FHwnd);
            auto it = lastInParent.find(parent);
            SetWindowPos(n->FHwnd, it == lastInParent.end() ? HWND_TOP : it->second, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            lastInParent[parent] = n->FHwnd;
        }
        // Drawn tab stops after the windowed controls.
        for (const TControl* c : TWinControl::DrawnTabStops(FControl)) {
            HWND focus = FocusWindowOf(*c);
            if (!focus) continue;
            HWND parent = GetParent(focus);
            auto it = lastInParent.find(parent);
            SetWindowPos(focus, it == lastInParent.end() ? HWND_TOP : it->second, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            lastInParent[parent] = focus;
        }
    }

    TControl& FControl;
    HWND FHwnd;
    TWinControl* const FWin;
    TForm* const FForm;
    TTrackBar* const FBar;
    bool FTracking = false;
};

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWinNative* n = NativeOfWindow(hwnd);
    if (!n) return DefWindowProcW(hwnd, msg, wp, lp);
    auto& form = static_cast<TForm&>(n->Control());
    LRESULT result = 0;
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills everything
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const TColor color = form.EffectiveColor();
        PaintGraphics(dc, form, UpdateRects(dc, ps.rcPaint), &color);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ACTIVATE: {
        if (LOWORD(wp) == WA_INACTIVE) {
            // Back to the same control when the window is active again.
            HWND focus = GetFocus();
            n->LastFocus = focus && IsChild(hwnd, focus) ? focus : nullptr;
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        DefWindowProcW(hwnd, msg, wp, lp);
        // As a dialog does: the focus goes to where it was, or to the first
        // control in tab order.
        HWND focus = n->LastFocus && IsWindow(n->LastFocus) ? n->LastFocus : GetNextDlgTabItem(hwnd, nullptr, FALSE);
        if (focus && IsWindowEnabled(focus) && IsWindowVisible(focus)) SetFocus(focus);
        inbound::Activated(form);
        return 0;
    }
    case WM_CLOSE:  // Alt+F4 or the system menu: the framework decides
        inbound::CloseRequested(form);
        return 0;
    case WM_DPICHANGED:
        n->DpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_GETOBJECT:
        if (LONG(DWORD(lp)) == OBJID_CLIENT) return FormObject(hwnd, form, wp);
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_PRESSDRAWN:
        PressDrawn(form, int(wp));
        return 0;
    default:
        if (n->Handle(msg, wp, lp, result)) return result;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// Group boxes paint the graphic controls on them over their own frame,
// take the pointer for them and pass their children's notifications on.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    TWinNative* n = NativeOfWindow(hwnd);
    if (!n) return DefSubclassProc(hwnd, msg, wp, lp);
    LRESULT result = 0;
    switch (msg) {
    case WM_NCHITTEST:
        return HTCLIENT;  // a group box is transparent to the pointer by default
    case WM_ERASEBKGND: {
        // Its parent clips it out: the box fills itself in its colour.
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(HDC(wp), &r, SolidBrush(n->Control().EffectiveColor()));
        return 1;
    }
    case WM_PAINT: {
        RECT update;
        if (!GetUpdateRect(hwnd, &update, FALSE)) return DefSubclassProc(hwnd, msg, wp, lp);
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        if (HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN)) {
            PaintGraphics(dc, static_cast<TWinControl&>(n->Control()), {update}, nullptr);
            ReleaseDC(hwnd, dc);
        }
        return r;
    }
    default:
        if (n->Handle(msg, wp, lp, result)) return result;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
}

HWND ParentWindow(const TControl& control) {
    auto* n = control.Parent() ? static_cast<TWinNative*>(control.Parent()->NativeControl()) : nullptr;
    return n ? n->Handle() : nullptr;
}

}  // namespace

void RegisterWindowClasses() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(ModuleInstance(), L"MAINICON");
    wc.lpszClassName = FormClass().c_str();
    RegisterClassExW(&wc);
}

HWND WindowOf(const TControl& control) {
    auto* n = control.IsWindowed() ? static_cast<TWinNative*>(control.NativeControl()) : nullptr;
    return n ? n->Handle() : nullptr;
}

TControl* ControlOfWindow(HWND hwnd) {
    TWinNative* n = hwnd ? NativeOfWindow(hwnd) : nullptr;
    return n ? &n->Control() : nullptr;
}

std::unique_ptr<TNativeControl> CreateControl(TControl& control) {
    HWND parent = ParentWindow(control);
    const bool visible = control.Visible();
    HWND hwnd = nullptr;
    if (dynamic_cast<TForm*>(&control)) {
        // The other forms are owned by the application's main form, as on
        // the classic desktop: they always lie above it, so activating the
        // background never hides the window in front of it.
        TForm* main = Application->MainForm();
        auto* owner = main && main != &control ? static_cast<TWinNative*>(main->NativeControl()) : nullptr;
        hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, FormClass().c_str(), L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, ToDevice(control.Width()),
                               ToDevice(control.Height()), owner ? owner->Handle() : nullptr, nullptr, ModuleInstance(), nullptr);
    } else if (!parent) {
        return nullptr;
    } else if (!control.IsWindowed()) {
        return CreateDrawnControl(control);  // painted by their parent
    } else {
        const DWORD child = WS_CHILD | (visible ? WS_VISIBLE : 0);
        if (dynamic_cast<TTrackBar*>(&control)) {
            hwnd = CreateWindowExW(0, TRACKBAR_CLASSW, L"", child | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, control.Left(),
                                   control.Top(), control.Width(), control.Height(), parent, nullptr, ModuleInstance(), nullptr);
        } else if (dynamic_cast<TButton*>(&control)) {
            hwnd = CreateWindowExW(0, L"BUTTON", L"", child | WS_TABSTOP | BS_PUSHBUTTON, control.Left(), control.Top(),
                                   control.Width(), control.Height(), parent, nullptr, ModuleInstance(), nullptr);
        } else if (dynamic_cast<TGroupBox*>(&control)) {
            hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, L"BUTTON", L"", child | WS_CLIPCHILDREN | BS_GROUPBOX, control.Left(),
                                   control.Top(), control.Width(), control.Height(), parent, nullptr, ModuleInstance(), nullptr);
            if (hwnd) SetWindowSubclass(hwnd, GroupBoxProc, SubclassId, 0);
        } else {
            return nullptr;
        }
    }
    if (!hwnd) return nullptr;
    auto native = std::make_unique<TWinNative>(control, hwnd);
    native->Changed(chBounds | chEnabled | chFont | chText | chState | chColor | chAccessible);
    return native;
}

}  // namespace native
