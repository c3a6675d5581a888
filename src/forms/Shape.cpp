/*
 * Draws an outlined rectangle and repaints little when it is resized. Paint lays down the pen
 * colour and covers the inner part with the brush colour, while BoundsChanged invalidates just the
 * strips that differ.
 */
#include "forms/Shape.h"

#include <algorithm>

static TRegisterClass<TShape> registerShape("TShape");

void TShape::SetBrushColor(TColor c) {
    Assign(FBrushColor, c, native::chState);
}

void TShape::SetPenColor(TColor c) {
    Assign(FPenColor, c, native::chState);
}

bool TShape::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name == "BrushColor") SetBrushColor(value.AsColor());
    else if (name == "PenColor") SetPenColor(value.AsColor());
    else if (name == "Shape") {
        if (value.AsString() != "stRectangle") value.Fail("only stRectangle is supported");
    } else return TGraphicControl::ReadProperty(name, value);
    return true;
}

void TShape::Paint(TCanvas& canvas, const TRect& area) const {
    const TRect r = BoundsRect();
    if (r.Empty()) return;
    // A 10 x 10 shape has an 8 x 8 inside; at 2 pixels or less either way it is all pen colour.
    const TRect inside = r.Width() > 2 && r.Height() > 2 ? TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1} : TRect{};
    // Skipped when the area touches no border, as the brush would cover it all.
    if (inside.Empty() || !inside.Contains(area)) canvas.FillRect(area.Intersect(r), FPenColor);
    if (!inside.Empty()) {
        const TRect fill = area.Intersect(inside);
        if (!fill.Empty()) canvas.FillRect(fill, FBrushColor);
    }
}

void TShape::BoundsChanged(const TRect& before) {
    const TRect now = BoundsRect();
    if (!Parent() || !Visible() || before.Left != now.Left || before.Top != now.Top)
        return TGraphicControl::BoundsChanged(before);
    // A rectangle keeps its pixels where it stays when resized; only its
    // right and bottom edges, old and new, change colour.
    const int x0 = std::min(before.Right, now.Right), x1 = std::max(before.Right, now.Right);
    const int y0 = std::min(before.Bottom, now.Bottom), y1 = std::max(before.Bottom, now.Bottom);
    // Right is exclusive: growing from 50 to 60 repaints columns 49 to 59, since 49 held the old
    // border.
    if (x0 != x1) Parent()->InvalidateRect(TRect{x0 - 1, now.Top, x1, y1});
    if (y0 != y1) Parent()->InvalidateRect(TRect{now.Left, y0 - 1, x1, y1});
}
