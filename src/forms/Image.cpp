/*
 * Draws a bitmap at the control's top left corner, unscaled, and can size the control to it.
 * Layout loading and code both set it through SetPicture, which notifies only on a real change.
 */
#include "forms/Image.h"

#include "forms/Exception.h"

static TRegisterClass<TImage> registerImage("TImage");

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {}

void TImage::SetPicture(const TPicture& picture) {
    if (picture == FPicture) return;
    FPicture.Assign(picture);
    Changed(native::chPicture);
}

void TImage::AdjustSize() {
    // An empty picture leaves the size alone rather than shrinking the control to nothing.
    if (AutoSize() && !FPicture.Empty()) SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
}

bool TImage::ReadProperty(const std::string& name, const TPropertyValue& value) {
    if (name != "Picture") return TGraphicControl::ReadProperty(name, value);
    TPicture picture;
    try {
        picture.LoadFromResource(value.AsString());
    } catch (const Exception& e) {
        value.Fail(e.Message());
    }
    SetPicture(picture);
    return true;
}

void TImage::Paint(TCanvas& canvas, const TRect& area) const {
    const TBitmapData* bmp = FPicture.Bitmap();
    if (!bmp || bmp->Empty()) return;
    const TRect r = BoundsRect();
    // Clips to the bitmap, then shifts to bitmap coordinates: with Left 10, an area starting at 30
    // reads from bitmap column 20.
    const TRect shown = area.Intersect(TRect::Bounds(r.Left, r.Top, bmp->Width, bmp->Height));
    if (!shown.Empty()) canvas.Draw(shown.Left, shown.Top, *bmp, shown.Offset(-r.Left, -r.Top));
}
