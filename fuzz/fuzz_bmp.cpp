// DecodeBmp on arbitrary bytes.
#include "DecodeTarget.h"
#include "forms/media/Bmp.h"

// DecodeBmp also takes a name, so the lambda supplies a fixed one with the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureDecoder([](std::span<const unsigned char> bytes) { return DecodeBmp(bytes, "fuzz.bmp"); }, data, size);
}
