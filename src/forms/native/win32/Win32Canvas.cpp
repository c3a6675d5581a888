// The framework's canvas over a GDI device context, and double-buffered
// painting of a window's graphic controls.
#include "forms/native/win32/Win32Backend.h"

#include <vector>

namespace native {
namespace {

class TGdiCanvas final : public TCanvas {
public:
    // `origin`: where the DC's (0, 0) lies in client device pixels.
    TGdiCanvas(HDC dc, POINT origin) : FDC(dc), FOrigin(origin) {
        SetBkMode(FDC, TRANSPARENT);
        SetTextAlign(FDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    }

    void FillRect(const TRect& r, TColor color) override {
        RECT rc = Local(ToDevice(r));
        SetBkColor(FDC, ToColorRef(color));
        // The cheapest solid fill GDI has: an opaque empty text.
        ExtTextOutW(FDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }

    void PaintText(const TFont& font, int x, int y, const std::string& text, const TRect&, const TRect& clip) override {
        const std::wstring wide = WideFromCp1250(text);
        if (wide.empty()) return;
        SetTextColor(FDC, ToColorRef(font.Color));
        if (Dpi() != USER_DEFAULT_SCREEN_DPI) {
            PaintScaledText(FDC, font, x, y, wide, FOrigin, Local(ToDevice(clip)));
            return;
        }
        const HGDIOBJ old = SelectObject(FDC, FontHandle(font));
        RECT rc = Local(ToRECT(clip));
        ExtTextOutW(FDC, x - FOrigin.x, y - FOrigin.y, ETO_CLIPPED, &rc, wide.c_str(), UINT(wide.size()), nullptr);
        SelectObject(FDC, old);
    }

    int TextWidth(const TFont& font, const std::string& text) override { return TextExtent(font, text).Width; }

    void Draw(int x, int y, const TBitmapData& picture, const TRect& source) override {
        if (Dpi() != USER_DEFAULT_SCREEN_DPI) {
            DrawScaledPicture(FDC, x, y, picture, source, FOrigin);
            return;
        }
        // The decoded pixels (0xAARRGGBB, top row first) are a top-down
        // 32-bit DIB as they are.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = picture.Width;
        info.bmiHeader.biHeight = -picture.Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // SetDIBitsToDevice counts source rows from the bottom of the DIB.
        const int ySrc = picture.Height - source.Bottom;
        SetDIBitsToDevice(FDC, x - FOrigin.x, y - FOrigin.y, DWORD(source.Width()), DWORD(source.Height()), source.Left,
                          ySrc, 0, UINT(picture.Height), picture.Pixels.data(), &info, DIB_RGB_COLORS);
    }

private:
    RECT Local(const RECT& r) const {
        return RECT{r.left - FOrigin.x, r.top - FOrigin.y, r.right - FOrigin.x, r.bottom - FOrigin.y};
    }
    HDC FDC;
    POINT FOrigin;
};

}  // namespace

void PaintGraphics(HDC dc, const TWinControl& control, const RECT& dirty, const TColor* background) {
    // Whole logical pixels: the framework paints those.
    const TRect area = LogicalCover(dirty);
    const RECT update = ToDevice(area);
    const int w = update.right - update.left, h = update.bottom - update.top;
    if (w <= 0 || h <= 0) return;
    // Drawn off-screen and copied in one piece: no flicker.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    const HGDIOBJ oldBmp = SelectObject(mem, bmp);
    if (!background) BitBlt(mem, 0, 0, w, h, dc, update.left, update.top, SRCCOPY);  // what the window drew itself
    {
        TGdiCanvas canvas(mem, POINT{update.left, update.top});
        control.PaintControls(canvas, {area}, background);
    }
    BitBlt(dc, update.left, update.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

}  // namespace native
