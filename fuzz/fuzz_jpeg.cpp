// DecodeJpeg on arbitrary bytes.
#include "DecodeTarget.h"
#include "forms/media/Jpeg.h"

// The lambda fixes the name argument, leaving FuzzPictureDecoder a callable that needs only the
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureDecoder([](std::span<const unsigned char> bytes) { return DecodeJpeg(bytes, "fuzz.jpg"); }, data, size);
}
