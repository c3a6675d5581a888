#pragma once
// A stored picture: decoded once, shared by copies.
#include "forms/media/Bitmap.h"

#include <memory>
#include <span>
#include <string>

class TPicture {
public:
    // Decodes a JPEG, a PNG or a BMP; throws EInvalidGraphic naming `name`.
    void LoadFromBytes(std::span<const unsigned char> bytes, const std::string& name);
    // Loads the embedded picture resource `name`, with its drawings for
    // denser screens (LargerName) where the executable has them; throws
    // when it is missing or a drawing is not of its scale's size.
    void LoadFromResource(const std::string& name);
    // "title.jpg", 2, ".png" -> "title_2x.png"
    static std::string LargerName(const std::string& name, int scale, const std::string& extension);
    static constexpr int MaxScale = 4;
    void Assign(const TPicture& other) { FData = other.FData; FName = other.FName; }
    void Clear() { FData.reset(); FName.clear(); }

    int Width() const { return FData ? FData->Width : 0; }
    int Height() const { return FData ? FData->Height : 0; }
    bool Empty() const { return !FData || FData->Empty(); }
    const TBitmapData* Bitmap() const { return FData.get(); }
    const std::shared_ptr<const TBitmapData>& SharedBitmap() const { return FData; }
    const std::string& Name() const { return FName; }
    bool operator==(const TPicture& o) const { return FData == o.FData; }

private:
    std::shared_ptr<const TBitmapData> FData;
    std::string FName;
};
