/*
 * Supplies the layout reader's tests with JSON layouts under RCDATA and two pictures under
 * PICTURE, one a complete BMP built in memory and one cut short.
 */
#pragma once
// Layouts and pictures registered as resources, for the tests of the
// layout reader in every test program.
#include "forms/Resources.h"

#include <cstdint>
#include <string_view>
#include <vector>

inline void RegisterLayout(std::string_view resource, std::string_view json) {
    RegisterResource("RCDATA", resource,
                     TResourceData(reinterpret_cast<const unsigned char*>(json.data()), json.size()));
}

// A 24-bit bottom-up BMP of `width` × `height` pixels.
inline std::vector<unsigned char> MakeBmp(int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes: width 7 needs 21 and takes 24.
    const int row = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = std::uint32_t(row * height);
    std::vector<unsigned char> b;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    b.push_back('B');
    b.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; a 7 × 5 picture adds 120 pixel
    // bytes, 174 in all.
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(std::uint32_t(width), 4);
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row; ++x) b.push_back(static_cast<unsigned char>(x < width * 3 ? 0x40 + x : 0));
    return b;
}

inline void RegisterTestPictures() {
    // Static, so the bytes outlive the call that registers them.
    static const std::vector<unsigned char> picture = MakeBmp(7, 5);
    // The signature is right, but the data ends inside the file header.
    static const unsigned char broken[] = {'B', 'M', 1, 2, 3};
    RegisterResource("PICTURE", "layout-test.bmp", picture);
    RegisterResource("PICTURE", "broken.bmp", broken);
}
