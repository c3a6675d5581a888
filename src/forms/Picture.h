#pragma once
// A stored picture: decoded once, when first drawn, shared by copies.
#include "forms/media/Bitmap.h"

#include <span>
#include <string>

class TPicture {
public:
    // Decodes a JPEG, a PNG or a BMP; throws EInvalidGraphic naming `name`.
    void LoadFromBytes(std::span<const unsigned char> bytes, const std::string& name);
    // Loads the embedded picture resource `name`, with its drawings for
    // denser screens (LargerName) where the executable has them; throws
    // when it is missing or a drawing is not of its scale's size. A JPEG or
    // PNG is read only as far as its size until Bitmap() first asks for it:
    // a bad picture's data throws there.
    void LoadFromResource(const std::string& name);
    // "title.jpg", 2, ".png" -> "title_2x.png"
    static std::string LargerName(const std::string& name, int scale, const std::string& extension);
    static constexpr int MaxScale = 4;
    void Assign(const TPicture& other) { *this = other; }
    void Clear() { *this = TPicture(); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // Decodes it the first time.
    const TBitmapData* Bitmap() const { return FData.get(); }
    bool Decoded() const { return FData.Decoded(); }
    const std::string& Name() const { return FName; }
    bool operator==(const TPicture& o) const { return FData == o.FData; }

private:
    TDeferredBitmap FData;
    int FWidth = 0;
    int FHeight = 0;
    std::string FName;
};
