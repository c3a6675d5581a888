#pragma once
// A decoded picture: 32-bit pixels 0xAARRGGBB, rows top to bottom.
#include "forms/media/DeferredBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TBitmapData {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // Width * Height entries
    // The same picture drawn for denser screens, each Scale times the size,
    // by rising scale; empty where only the 1x drawing exists. Each is
    // decoded when first drawn.
    struct TLarger {
        int Scale;
        TDeferredBitmap Bitmap;
    };
    std::vector<TLarger> Larger;

    bool Empty() const { return Width == 0 || Height == 0; }
    std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};
