// DecodePng on arbitrary bytes (and the inflate under it).
#include "DecodeTarget.h"
#include "forms/media/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureDecoder([](std::span<const unsigned char> bytes) { return DecodePng(bytes, "fuzz.png"); }, data, size);
}
