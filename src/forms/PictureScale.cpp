#include "forms/PictureScale.h"

TPictureChoice PictureForScale(const TBitmapData& picture, double deviceScale) {
    // A scale a hair above a whole number (125 % of 96 dpi in floating
    // point, say) is that number.
    constexpr double slack = 1e-6;
    if (deviceScale <= 1 + slack || picture.Larger.empty()) return {&picture, 1};
    // Only the drawing chosen is decoded (TDeferredBitmap).
    const TBitmapData::TLarger* chosen = &picture.Larger.back();
    for (const TBitmapData::TLarger& l : picture.Larger)
        if (l.Scale + slack >= deviceScale) {
            chosen = &l;
            break;
        }
    return {chosen->Bitmap.get(), chosen->Scale};
}
