#include "forms/Picture.h"

#include "forms/media/Bmp.h"
#include "forms/Exception.h"
#include "forms/media/Jpeg.h"
#include "forms/Resources.h"

void TPicture::LoadFromBytes(std::span<const unsigned char> bytes, const std::string& name) {
    TBitmapData data;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        data = DecodeJpeg(bytes, name);
    else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        data = DecodeBmp(bytes, name);
    else
        throw EInvalidGraphic(name + ": not a JPEG or BMP picture");
    FData = std::make_shared<const TBitmapData>(std::move(data));
    FName = name;
}

void TPicture::LoadFromResource(const std::string& name) {
    auto bytes = FindResourceData("PICTURE", name);
    if (!bytes) throw EResNotFound("picture \"" + name + "\" is not in the executable");
    LoadFromBytes(*bytes, name);
}
