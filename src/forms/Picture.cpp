#include "forms/Picture.h"

#include "forms/media/Bmp.h"
#include "forms/Exception.h"
#include "forms/media/Jpeg.h"
#include "forms/media/Png.h"
#include "forms/Resources.h"

#include <tuple>

namespace {

bool IsPng(std::span<const unsigned char> bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

TBitmapData Decode(std::span<const unsigned char> bytes, const std::string& name) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, name);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, name);
    if (IsPng(bytes)) return DecodePng(bytes, name);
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
            // A PNG drawing is decoded when first drawn (a screen draws one
            // scale); its header tells its size now. Resource bytes live as
            // long as the program.
            TDeferredBitmap bitmap;
            int width = 0, height = 0;
            if (IsPng(*more)) {
                std::tie(width, height) = PngSize(*more, larger);
                bitmap = TDeferredBitmap([bytes = *more, larger] { return DecodePng(bytes, larger); });
            } else {
                auto decoded = std::make_shared<const TBitmapData>(Decode(*more, larger));
                width = decoded->Width;
                height = decoded->Height;
                bitmap = std::move(decoded);
            }
            if (width != data.Width * scale || height != data.Height * scale)
                throw EInvalidGraphic(larger + ": " + std::to_string(width) + " x " + std::to_string(height) +
                                      ", not " + std::to_string(scale) + " times " + name + "'s " +
                                      std::to_string(data.Width) + " x " + std::to_string(data.Height));
            data.Larger.push_back({scale, std::move(bitmap)});
            break;
        }
    FData = std::make_shared<const TBitmapData>(std::move(data));
    FName = name;
}
