// The framework's canvas over a GDI device context, and double-buffered
// painting of a window's graphic controls.
#include "forms/native/win32/Win32Backend.h"

#include <algorithm>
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
        // Left selected: the DC is the paints' own, and fonts live as long
        // as the program.
        if (const HFONT f = FontHandle(font); f != FFont) {
            SelectObject(FDC, f);
            FFont = f;
        }
        RECT rc = Local(ToRECT(clip));
        ExtTextOutW(FDC, x - FOrigin.x, y - FOrigin.y, ETO_CLIPPED, &rc, wide.c_str(), UINT(wide.size()), nullptr);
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
    HFONT FFont = nullptr;
};

}  // namespace

namespace {

// One off-screen buffer for every paint, kept and grown as needed: a new
// memory DC and bitmap per paint cost an allocation and a font realisation
// (registry lookups under Wine) a hundred times a second.
HDC Buffer(HDC like, int w, int h) {
    static HDC dc = nullptr;
    static HBITMAP bitmap = nullptr;
    static int width = 0, height = 0;
    if (!dc) dc = CreateCompatibleDC(like);
    if (!dc) return nullptr;
    if (w > width || h > height) {
        HBITMAP grown = CreateCompatibleBitmap(like, std::max(w, width), std::max(h, height));
        if (!grown) return nullptr;
        SelectObject(dc, grown);
        if (bitmap) DeleteObject(bitmap);
        bitmap = grown;
        width = std::max(w, width);
        height = std::max(h, height);
    }
    return dc;
}

}  // namespace

std::vector<RECT> UpdateRects(HDC dc, const RECT& bounds) {
    // A paint DC's system region is the update region, in screen pixels;
    // asking the DC costs no trip to the window manager.
    std::vector<RECT> rects;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    POINT org{};
    if (rgn && GetRandomRgn(dc, rgn, SYSRGN) == 1 && GetDCOrgEx(dc, &org)) {
        OffsetRgn(rgn, -org.x, -org.y);
        if (const DWORD size = GetRegionData(rgn, 0, nullptr)) {
            std::vector<unsigned char> data(size);
            auto* region = reinterpret_cast<RGNDATA*>(data.data());
            if (GetRegionData(rgn, size, region)) {
                const auto* r = reinterpret_cast<const RECT*>(region->Buffer);
                for (DWORD i = 0; i < region->rdh.nCount; ++i) {
                    RECT in;
                    if (IntersectRect(&in, &r[i], &bounds)) rects.push_back(in);
                }
            }
        }
    }
    if (rgn) DeleteObject(rgn);
    if (rects.empty()) rects.push_back(bounds);
    return rects;
}

void PaintGraphics(HDC dc, const TWinControl& control, const std::vector<RECT>& dirty, const TColor* background) {
    // Whole logical pixels: the framework paints those.
    std::vector<TRect> areas;
    RECT update{0, 0, 0, 0};
    for (const RECT& d : dirty) {
        const TRect area = LogicalCover(d);
        const RECT r = ToDevice(area);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        areas.push_back(area);
        UnionRect(&update, &update, &r);
    }
    const int w = update.right - update.left, h = update.bottom - update.top;
    if (areas.empty() || w <= 0 || h <= 0) return;
    // Drawn off-screen, then copied: no flicker. Only the areas are
    // painted and copied, not the box around them.
    HDC mem = Buffer(dc, w, h);
    if (!mem) return;
    if (!background) BitBlt(mem, 0, 0, w, h, dc, update.left, update.top, SRCCOPY);  // what the window drew itself
    {
        TGdiCanvas canvas(mem, POINT{update.left, update.top});
        control.PaintControls(canvas, areas, background);
    }
    for (const RECT& r : dirty)
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, r.left - update.left, r.top - update.top, SRCCOPY);
}

}  // namespace native
