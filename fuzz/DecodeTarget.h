#pragma once
// A picture decoder may refuse the bytes with EInvalidGraphic; any other
// exception, a crash, a leak or undefined behaviour is a finding.
#include "forms/media/Bitmap.h"
#include "forms/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Decode>
int FuzzPictureDecoder(Decode decode, const std::uint8_t* data, std::size_t size) {
    try {
        const TBitmapData bmp = decode({data, size});
        if (bmp.Pixels.size() != std::size_t(bmp.Width) * std::size_t(bmp.Height) || bmp.Empty())
            std::abort();
        volatile std::uint32_t sink = 0;
        for (std::uint32_t p : bmp.Pixels)  // every pixel must be initialised
            sink = sink + p;
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
