// Drawn controls to the keyboard, and the events MSAA clients hear of
// them. A graphic control has no window; one that is a tab stop gets an
// empty, zero-sized child window that takes the focus for it, so the dialog
// manager's Tab reaches it, and the framework draws its focus mark and
// presses it. The form's object clients ask about them is
// Win32AccessibilityObject.cpp's.
#include "forms/Control.h"
#include "forms/native/Inbound.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Accessibility.h"
#include "forms/native/win32/Win32Backend.h"

namespace native {
namespace {

const std::wstring& FocusClass() {
    static const std::wstring name = WindowClassName(L"Focus");
    return name;
}

class TDrawnNative final : public TNativeControl {
public:
    explicit TDrawnNative(TControl& control) : FControl(control) {}
    ~TDrawnNative() override {
        if (FFocus) DestroyWindow(FFocus);
    }

    HWND FocusWindow() const { return FFocus; }

    // Its parent paints it.
    void Invalidate(const TRect&) override {}
    void PaintNow(const std::vector<TRect>&, bool) override {}

    void Changed(unsigned what) override {
        // A reading in the sentence just said: clients read its new name.
        if ((what & chAnnounce) && IsReading(FControl) && FControl.Visible()) {
            const HWND form = FormWindowOf(FControl);
            if (const int id = ChildIdOf(FControl); form && id && IsWindowVisible(form))
                NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, form, OBJID_CLIENT, id);
        }
        if ((what & chTabOrder) && FControl.TabStop() && !FFocus) MakeFocusWindow();
        if (!FFocus) return;
        if (what & chBounds) {
            const RECT r = ToDevice(FControl.BoundsRect());
            MoveWindow(FFocus, r.left, r.top, 0, 0, FALSE);
        }
        if (what & chEnabled) EnableWindow(FFocus, FControl.Enabled());
        if (what & (chVisible | chTabOrder))
            ShowWindow(FFocus, FControl.Visible() && FControl.TabStop() ? SW_SHOWNA : SW_HIDE);
        // The parent's side puts the whole window's tab order right.
        if ((what & chTabOrder) && FControl.Parent() && FControl.Parent()->NativeControl())
            FControl.Parent()->NativeControl()->Changed(chTabOrder);
    }

private:
    static LRESULT CALLBACK FocusProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* n = reinterpret_cast<TDrawnNative*>(GetWindowLongPtrW(hwnd, 0));
        if (!n) return DefWindowProcW(hwnd, msg, wp, lp);
        TControl& c = n->FControl;
        switch (msg) {
        case WM_GETDLGCODE: {
            // Enter is ours, not the dialog manager's default button.
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
            return DLGC_WANTCHARS;
        }
        case WM_KEYDOWN:
            if (wp == VK_RETURN || (wp == VK_SPACE && !(lp & (1 << 30)))) {
                inbound::KeyDown(c, wp == VK_RETURN ? LK_RETURN : LK_SPACE);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wp == VK_SPACE) {
                inbound::KeyUp(c, LK_SPACE);
                return 0;
            }
            break;
        case WM_SETFOCUS: {
            // The system tells of this empty window; clients want the
            // control it stands for.
            const HWND form = FormWindowOf(c);
            const int id = ChildIdOf(c);
            if (!inbound::FocusChanged(c, true)) return 0;
            if (form && id) NotifyWinEvent(EVENT_OBJECT_FOCUS, form, OBJID_CLIENT, id);
            return 0;
        }
        case WM_KILLFOCUS:
            inbound::FocusChanged(c, false);
            return 0;
        default:
            break;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    void MakeFocusWindow() {
        auto* parent = FControl.Parent() ? FControl.Parent()->NativeControl() : nullptr;
        HWND parentWindow = parent ? WindowOf(*FControl.Parent()) : nullptr;
        if (!parentWindow) return;
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = FocusProc;
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.hInstance = ModuleInstance();
            wc.lpszClassName = FocusClass().c_str();
            return RegisterClassExW(&wc) != 0;
        }();
        if (!registered) return;
        const RECT r = ToDevice(FControl.BoundsRect());
        FFocus = CreateWindowExW(0, FocusClass().c_str(), WideFromCp1250(FControl.AccessibleName()).c_str(),
                                 WS_CHILD | WS_TABSTOP, r.left, r.top, 0, 0, parentWindow, nullptr,
                                 ModuleInstance(), nullptr);
        if (!FFocus) return;
        SetWindowLongPtrW(FFocus, 0, reinterpret_cast<LONG_PTR>(this));
        EnableWindow(FFocus, FControl.Enabled());
    }

    TControl& FControl;
    HWND FFocus = nullptr;
};

}  // namespace

std::unique_ptr<TNativeControl> CreateDrawnControl(TControl& control) {
    return std::make_unique<TDrawnNative>(control);
}

HWND FocusWindowOf(const TControl& control) {
    auto* n = dynamic_cast<TDrawnNative*>(control.NativeControl());
    return n ? n->FocusWindow() : nullptr;
}

}  // namespace native
