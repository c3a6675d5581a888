/*
 * Turns the bytes of a Windows bitmap into opaque pixels, top row first. DecodeBmp checks the
 * headers, then the channel masks, then the extent of the pixel data, and allocates only after all
 * of these pass, so the copying loop needs no bounds checks. TChannel unpacks pixels described by
 * masks; plain 24 and 32-bit pixels are assembled from their bytes. Rejections go through Fail,
 * which throws EInvalidGraphic.
 */
#include <cstddef>  // Bitmap.h uses size_t without including it

#include "forms/media/Bmp.h"

#include "forms/Exception.h"

#include <bit>
#include <cstdint>

namespace {

// Limits the pixel buffer to 256 MiB at four bytes a pixel, and keeps both dimensions within int.
constexpr std::uint64_t MaxPixels = 64ull * 1024 * 1024;

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;  // BITMAPINFOHEADER; V2..V5 extend it

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw EInvalidGraphic(name + ": " + reason);
}

// Assembles little-endian bytes one at a time, so neither alignment nor the host's byte order
// matters.
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t U32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }

const char* CompressionName(std::uint32_t compression)
{
    switch (compression) {
    case 1: return " (RLE8)";
    case 2: return " (RLE4)";
    case 4: return " (JPEG)";
    case 5: return " (PNG)";
    case 6: return " (alpha bit-fields)";
    default: return "";
    }
}

// One colour channel described by a bit mask, widened to 8 bits by repeating
// its top bits, so a full-scale 5-bit value becomes 0xFF rather than 0xF8.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    // Returns false for an empty or broken mask. 0x7C00 gives Shift 10 and Bits 5; 0x0500 has two
    // bits set but a run of only one, so it is refused.
    static bool Make(std::uint32_t mask, TChannel& out)
    {
        if (mask == 0)
            return false;
        out.Mask = mask;
        out.Shift = std::countr_zero(mask);
        out.Bits = std::popcount(mask);
        // Holes in the mask make no sense as a channel.
        return std::countr_one(mask >> out.Shift) == out.Bits;
    }

    // Needs Bits above 0, since the loop steps by it; Make refuses an empty mask.
    std::uint32_t Extract(std::uint32_t pixel) const
    {
        std::uint32_t v = (pixel & Mask) >> Shift;
        if (Bits >= 8)
            return v >> (Bits - 8);
        // The 5-bit value 0x10 moves up to 0x80, then its top bits fill the gap: 0x80 | 0x04 is
        // 0x84. Narrower channels take several rounds; a 1-bit one ends at 0x00 or 0xFF.
        v <<= 8 - Bits;
        for (int s = Bits; s < 8; s += Bits)
            v |= v >> s;
        return v & 0xFF;
    }
};

}  // namespace

TBitmapData DecodeBmp(std::span<const unsigned char> bytes, const std::string& name)
{
    const unsigned char* data = bytes.data();
    const std::uint64_t size = bytes.size();

    if (size < FileHeaderSize)
        Fail(name, "truncated bitmap file header");
    if (data[0] != 'B' || data[1] != 'M')
        Fail(name, "not a Windows bitmap (no \"BM\" signature)");
    const std::uint64_t pixelOffset = U32(data + 10);

    // Only the size field is needed so far; the rest of the header is checked once its size is
    // known.
    if (size < FileHeaderSize + 4)
        Fail(name, "truncated bitmap info header");
    const std::uint32_t headerSize = U32(data + FileHeaderSize);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        Fail(name, "unsupported bitmap header size " + std::to_string(headerSize));
    if (size < FileHeaderSize + headerSize)
        Fail(name, "truncated bitmap info header");

    const unsigned char* info = data + FileHeaderSize;
    const std::int32_t rawWidth = I32(info + 4);
    const std::int32_t rawHeight = I32(info + 8);
    const std::uint16_t planes = U16(info + 12);
    const std::uint16_t bitCount = U16(info + 14);
    const std::uint32_t compression = U32(info + 16);

    if (planes != 1)
        Fail(name, "bad bitmap plane count " + std::to_string(planes));
    if (rawWidth <= 0 || rawHeight == 0)
        Fail(name, "bad bitmap size " + std::to_string(rawWidth) + " x " + std::to_string(rawHeight));
    // A negative height means rows are stored top-down. Widen before negating:
    // -INT32_MIN does not fit in 32 bits.
    const bool topDown = rawHeight < 0;
    const std::uint64_t width = std::uint64_t(rawWidth);
    const std::uint64_t height = topDown ? std::uint64_t(-std::int64_t(rawHeight)) : std::uint64_t(rawHeight);
    // The product cannot overflow 64 bits, as both factors are at most 2^31.
    if (width * height > MaxPixels)
        Fail(name, "bitmap too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");

    TChannel red, green, blue;
    std::uint64_t headerEnd = FileHeaderSize + headerSize;
    if (compression == BI_RGB) {
        // 16-bit pixels without masks are 5-5-5 with the top bit unused. The 24 and 32-bit cases
        // leave the channels empty and must not reach Extract.
        if (bitCount == 16) {
            TChannel::Make(0x7C00, red);
            TChannel::Make(0x03E0, green);
            TChannel::Make(0x001F, blue);
        } else if (bitCount != 24 && bitCount != 32) {
            Fail(name, "unsupported bitmap depth of " + std::to_string(bitCount) + " bits per pixel");
        }
    } else if (compression == BI_BITFIELDS) {
        if (bitCount != 16 && bitCount != 32)
            Fail(name, "bit-field masks with " + std::to_string(bitCount) + " bits per pixel");
        // The plain info header is followed by the three masks; the longer
        // headers carry them in place.
        const std::uint64_t masksAt = FileHeaderSize + InfoHeaderSize;
        // Only here do the masks lie outside the header, so the pixel data may start no earlier
        // than 12 bytes further on.
        if (headerSize == InfoHeaderSize) {
            headerEnd += 12;
            if (size < headerEnd)
                Fail(name, "truncated bitmap bit-field masks");
        }
        if (!TChannel::Make(U32(data + masksAt), red) || !TChannel::Make(U32(data + masksAt + 4), green) ||
            !TChannel::Make(U32(data + masksAt + 8), blue))
            Fail(name, "bad bitmap bit-field masks");
        if (bitCount == 16 && ((red.Mask | green.Mask | blue.Mask) >> 16) != 0)
            Fail(name, "bit-field masks wider than 16 bits");
    } else {
        Fail(name, "unsupported bitmap compression " + std::to_string(compression) +
                       CompressionName(compression));
    }

    // Rows are padded to whole 32-bit words. Some writers leave out the last
    // row's padding, so only its pixels are required.
    const std::uint64_t rowPixelBytes = width * bitCount / 8;
    // Three 24-bit pixels take 9 bytes and a stride of 12, so two rows need at least 12 + 9 = 21
    // bytes.
    const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
    if (pixelOffset < headerEnd || pixelOffset > size)
        Fail(name, "bad bitmap pixel data offset " + std::to_string(pixelOffset));
    // The offset check above keeps this subtraction from wrapping, and height is at least 1.
    if (size - pixelOffset < stride * (height - 1) + rowPixelBytes)
        Fail(name, "truncated bitmap pixel data");

    TBitmapData bmp;
    bmp.Width = int(width);
    bmp.Height = int(height);
    bmp.Pixels.resize(width * height);
    const unsigned bytesPerPixel = bitCount / 8u;
    for (std::uint64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 3, row 0 comes from stored row 2.
        const std::uint64_t storedRow = topDown ? y : height - 1 - y;
        const unsigned char* src = data + pixelOffset + storedRow * stride;
        std::uint32_t* dst = bmp.Pixels.data() + y * width;
        for (std::uint64_t x = 0; x < width; ++x, src += bytesPerPixel) {
            if (compression == BI_RGB && bitCount != 16) {
                // Bytes are stored blue, green, red. The fourth byte of a 32-bit pixel is ignored,
                // and alpha is set to opaque.
                dst[x] = 0xFF000000u | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
            } else {
                const std::uint32_t v = bitCount == 16 ? U16(src) : U32(src);
                dst[x] = 0xFF000000u | (red.Extract(v) << 16) | (green.Extract(v) << 8) | blue.Extract(v);
            }
        }
    }
    return bmp;
}
