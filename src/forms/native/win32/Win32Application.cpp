// The application: common controls, the timer resolution, the message loop
// with the dialog manager's keyboard handling, and the message box.
#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/native/Native.h"
#include "forms/native/win32/Win32Backend.h"

#include <objbase.h>

#include <commctrl.h>
#include <mmsystem.h>

#include <cctype>
#include <string>

namespace native {

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

std::wstring WindowClassName(const wchar_t* kind) {
    const std::string& program = Application->ProgramName;
    std::wstring name;
    bool start = true;
    for (char c : program.empty() ? std::string("forms") : program) {
        if (c == '-' || c == '_' || c == ' ') {
            start = true;
            continue;
        }
        name += wchar_t(start ? std::toupper(static_cast<unsigned char>(c)) : c);
        start = false;
    }
    return name + kind;
}

void InitializeApplication() {
    static bool done = false;
    if (done) return;
    done = true;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // A 10 ms timer otherwise fires on the system's 15.6 ms tick: the
    // animation would run at two thirds of its pace and catch up in
    // bursts. Raised for the program's life; the system restores it when
    // the process ends.
    timeBeginPeriod(1);
    InitializeDpi();
    // Assistive technology calls our objects through COM, on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RegisterWindowClasses();
}

bool LoopBlocks() { return true; }

void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Enter presses the focused button at once, as on the classic
        // desktop; the dialog manager would look for a default button.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && dynamic_cast<TButton*>(ControlOfWindow(msg.hwnd))) {
            SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
            continue;
        }
        // Tab, Shift+Tab, arrows and Space as in a dialog.
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        if (top && ControlOfWindow(top) && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void QuitMessageLoop() { PostQuitMessage(0); }

void ShowMessageBox(const std::string& title, const std::string& text) {
    MessageBoxW(GetActiveWindow(), WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace native
