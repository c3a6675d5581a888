#include "forms/Picture.h"

#include "forms/media/Bmp.h"
#include "forms/Exception.h"
#include "forms/media/Jpeg.h"
#include "forms/media/Png.h"
#include "forms/Resources.h"

namespace {

TBitmapData Decode(std::span<const unsigned char> bytes, const std::string& name) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, name);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, name);
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return DecodePng(bytes, name);
    throw EInvalidGraphic(name + ": not a JPEG, PNG or BMP picture");
}

}  // namespace

void TPicture::LoadFromBytes(std::span<const unsigned char> bytes, const std::string& name) {
    FData = std::make_shared<const TBitmapData>(Decode(bytes, name));
    FName = name;
}

std::string TPicture::LargerName(const std::string& name, int scale, const std::string& extension) {
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + "_" + std::to_string(scale) + "x" + extension;
}

void TPicture::LoadFromResource(const std::string& name) {
    auto bytes = FindResourceData("PICTURE", name);
    if (!bytes) throw EResNotFound("picture \"" + name + "\" is not in the executable");
    TBitmapData data = Decode(*bytes, name);
    // The drawings for denser screens travel as "<name>_<scale>x.png" (or
    // .jpg) beside it; each must be the same picture at that scale.
    for (int scale = 2; scale <= MaxScale; ++scale)
        for (const char* extension : {".png", ".jpg"}) {
            const std::string larger = LargerName(name, scale, extension);
            auto more = FindResourceData("PICTURE", larger);
            if (!more) continue;
            auto bitmap = std::make_shared<const TBitmapData>(Decode(*more, larger));
            if (bitmap->Width != data.Width * scale || bitmap->Height != data.Height * scale)
                throw EInvalidGraphic(larger + ": " + std::to_string(bitmap->Width) + " x " + std::to_string(bitmap->Height) +
                                      ", not " + std::to_string(scale) + " times " + name + "'s " +
                                      std::to_string(data.Width) + " x " + std::to_string(data.Height));
            data.Larger.push_back({scale, std::move(bitmap)});
            break;
        }
    FData = std::make_shared<const TBitmapData>(std::move(data));
    FName = name;
}
