// DecodeBmp may refuse the bytes with EInvalidGraphic; any other exception,
// a crash, a leak or undefined behaviour is a finding.
#include <cstddef>

#include "forms/Exception.h"
#include "forms/Bmp.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const TBitmapData bmp = DecodeBmp({data, size}, "fuzz.bmp");
        if (bmp.Pixels.size() != std::size_t(bmp.Width) * std::size_t(bmp.Height) || bmp.Empty())
            std::abort();
        volatile std::uint32_t sink = 0;
        for (std::uint32_t p : bmp.Pixels)  // every pixel must be initialised
            sink = sink + p;
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
