#include "forms/PictureScale.h"

TPictureChoice PictureForScale(const TBitmapData& picture, double deviceScale) {
    // A scale a hair above a whole number (125 % of 96 dpi in floating
    // point, say) is that number.
    constexpr double slack = 1e-6;
    TPictureChoice choice{&picture, 1};
    if (deviceScale <= 1 + slack) return choice;
    for (const TBitmapData::TLarger& l : picture.Larger) {
        choice = {l.Bitmap.get(), l.Scale};
        if (l.Scale + slack >= deviceScale) break;
    }
    return choice;
}
