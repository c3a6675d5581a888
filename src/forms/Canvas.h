#pragma once
// What a backend draws with. Graphic controls (labels, shapes, pictures)
// paint themselves on it; the windowed control they lie on hands it to
// them in creation order. Coordinates are the windowed control's client
// pixels.
#include "forms/media/Bitmap.h"
#include "forms/Types.h"

#include <algorithm>
#include <string>

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive

    static TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Contains(const TRect& r) const {
        return r.Empty() || (r.Left >= Left && r.Top >= Top && r.Right <= Right && r.Bottom <= Bottom);
    }
    TRect Intersect(const TRect& r) const {
        TRect i{std::max(Left, r.Left), std::max(Top, r.Top), std::min(Right, r.Right), std::min(Bottom, r.Bottom)};
        return i.Empty() ? TRect{} : i;
    }
    TRect Union(const TRect& r) const {
        if (Empty()) return r;
        if (r.Empty()) return *this;
        return {std::min(Left, r.Left), std::min(Top, r.Top), std::max(Right, r.Right), std::max(Bottom, r.Bottom)};
    }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const TRect&) const = default;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void FillRect(const TRect& r, TColor color) = 0;
    // Windows-1250 `text` with its top left at (x, y), in the font's
    // colour, no background. Only what reaches `area` need be drawn;
    // nothing outside `clip`.
    virtual void PaintText(const TFont& font, int x, int y, const std::string& text, const TRect& area,
                         const TRect& clip) = 0;
    // The width PaintText gives `text`, for aligning it.
    virtual int TextWidth(const TFont& font, const std::string& text) = 0;
    // The part `source` of the picture, its top left at (x, y).
    virtual void Draw(int x, int y, const TBitmapData& picture, const TRect& source) = 0;
};
