/*
 * Loads pictures from bytes or embedded resources, telling the format by the leading bytes, not by
 * the name's extension. LoadFromBytes decodes at once; LoadFromResource reads just the header of a
 * JPEG or PNG and leaves FData a function that decodes on first use, while a BMP is decoded right
 * away. Drawings for denser screens are collected first and end up in the bitmap's Larger list.
 * The members are assigned last, so input that is refused during loading leaves the previous
 * picture in place.
 */
#include "forms/Picture.h"

#include "forms/media/Bmp.h"
#include "forms/Exception.h"
#include "forms/media/Jpeg.h"
#include "forms/media/Png.h"
#include "forms/Resources.h"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

bool IsPng(std::span<const unsigned char> bytes) {
    // Four of the signature's eight bytes are enough to choose a decoder; shorter input counts as
    // not PNG.
    return bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

bool IsJpeg(std::span<const unsigned char> bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

TBitmapData Decode(std::span<const unsigned char> bytes, const std::string& name) {
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, name);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, name);
    if (IsPng(bytes)) return DecodePng(bytes, name);
    throw EInvalidGraphic(name + ": not a JPEG, PNG or BMP picture");
}

}  // namespace

void TPicture::LoadFromBytes(std::span<const unsigned char> bytes, const std::string& name) {
    auto data = std::make_shared<const TBitmapData>(Decode(bytes, name));
    FWidth = data->Width;
    FHeight = data->Height;
    FData = std::move(data);
    FName = name;
}

std::string TPicture::LargerName(const std::string& name, int scale, const std::string& extension) {
    // Only the last dot counts: "a.b.jpg" at scale 2 gives "a.b_2x.png". Without a dot, rfind
    // returns npos and substr keeps the whole name.
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + "_" + std::to_string(scale) + "x" + extension;
}

void TPicture::LoadFromResource(const std::string& name) {
    auto bytes = FindResourceData("PICTURE", name);
    if (!bytes) throw EResNotFound("picture \"" + name + "\" is not in the executable");
    // A JPEG or PNG waits for its first drawing (the start of a program
    // need not); its header tells its size now. A BMP is small.
    int width = 0, height = 0;
    std::optional<TBitmapData> now;
    if (IsJpeg(*bytes)) {
        std::tie(width, height) = JpegSize(*bytes, name);
    } else if (IsPng(*bytes)) {
        std::tie(width, height) = PngSize(*bytes, name);
    } else {
        // Data of an unknown format also lands here, and Decode throws EInvalidGraphic for it.
        now = Decode(*bytes, name);
        width = now->Width;
        height = now->Height;
    }
    // Filled in ascending scale, which PictureForScale relies on: it takes the first entry large
    // enough, or else the last as the largest.
    std::vector<TBitmapData::TLarger> larger;
    // The drawings for denser screens travel as "<name>_<scale>x.png" (or
    // .jpg) beside it; each must be the same picture at that scale.
    for (int scale = 2; scale <= MaxScale; ++scale)
        for (const char* extension : {".png", ".jpg"}) {
            const std::string largerName = LargerName(name, scale, extension);
            auto more = FindResourceData("PICTURE", largerName);
            if (!more) continue;
            // A PNG drawing is decoded when first drawn (a screen draws one
            // scale); its header tells its size now. Resource bytes live as
            // long as the program.
            TDeferredBitmap bitmap;
            int w = 0, h = 0;
            if (IsPng(*more)) {
                std::tie(w, h) = PngSize(*more, largerName);
                bitmap = TDeferredBitmap([bytes = *more, largerName] { return DecodePng(bytes, largerName); });
            } else {
                auto decoded = std::make_shared<const TBitmapData>(Decode(*more, largerName));
                w = decoded->Width;
                h = decoded->Height;
                bitmap = std::move(decoded);
            }
            // A 100 x 40 picture needs exactly 200 x 80 at scale 2; a drawing one pixel off is
            // refused.
            if (w != width * scale || h != height * scale)
                throw EInvalidGraphic(largerName + ": " + std::to_string(w) + " x " + std::to_string(h) + ", not " +
                                      std::to_string(scale) + " times " + name + "'s " + std::to_string(width) +
                                      " x " + std::to_string(height));
            larger.push_back({scale, std::move(bitmap)});
            // Leaves only the extension loop: a ".jpg" of the same scale is ignored once the
            // ".png" is found.
            break;
        }
    if (now) {
        now->Larger = std::move(larger);
        FData = std::make_shared<const TBitmapData>(std::move(*now));
    } else {
        FData = TDeferredBitmap([bytes = *bytes, name, width, height, larger = std::move(larger)] {
            TBitmapData data = Decode(bytes, name);
            // Width() and Height() have been reporting the header's size, and the larger drawings
            // were checked against it, so the decoded picture has to agree.
            if (data.Width != width || data.Height != height)
                throw EInvalidGraphic(name + ": decoded " + std::to_string(data.Width) + " x " +
                                      std::to_string(data.Height) + ", its header says " + std::to_string(width) +
                                      " x " + std::to_string(height));
            data.Larger = larger;
            return data;
        });
    }
    FWidth = width;
    FHeight = height;
    FName = name;
}
