/*
 * Turns the bytes of a PNG into 32-bit pixels with alpha in the top byte, or reads just its
 * dimensions. Decoding first walks the chunks, checking each checksum and collecting the header
 * fields, the palette and the joined compressed data. Inflate then unpacks that data into filtered
 * rows, which are unfiltered from top to bottom, because a row can be predicted from the one
 * above, and converted to pixels as they go. Failures in the data surface as EInvalidGraphic
 * carrying the caller's name for the picture.
 */
#include "forms/media/Png.h"

#include "forms/Exception.h"
#include "forms/media/Inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint64_t MaxPixels = 64ull * 1024 * 1024;  // as for the other decoders
constexpr std::array<unsigned char, 8> Signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::uint32_t Be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Handles a byte per step through a 256-entry table, which is built on the first call and kept for
// later ones.
std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Out of line: the decoder refuses in many places, and each message built
// where it is thrown would be code of its own.
[[noreturn]] [[gnu::noinline]] void Refuse(const std::string& name, const std::string& reason) {
    throw EInvalidGraphic(name + ": " + reason);
}
[[noreturn]] [[gnu::noinline]] void Refuse(const std::string& name, const char* reason) {
    Refuse(name, std::string(reason));
}

bool Is(const unsigned char* type, const char (&kind)[5]) { return std::equal(type, type + 4, kind); }

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties must
// go to a, then b, as the PNG format fixes that order. With a=10, b=20, c=15 the estimate is 15,
// so c wins.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

TBitmapData DecodePng(std::span<const unsigned char> bytes, const std::string& name) {
    auto fail = [&](const char* reason) { Refuse(name, reason); };
    if (bytes.size() < Signature.size() || !std::equal(Signature.begin(), Signature.end(), bytes.begin()))
        fail("not a PNG file (signature)");

    std::uint32_t width = 0, height = 0;
    int depth = 0, colour = -1;
    std::vector<std::uint32_t> palette;  // 0xAARRGGBB
    std::vector<unsigned char> idat;
    bool ended = false;
    // Only IEND ends the walk, so a file that stops before it is refused as truncated, and bytes
    // after it are ignored.
    for (std::size_t at = Signature.size(); !ended;) {
        // The 12 bytes are a chunk's length, type and checksum. The length check below keeps `at`
        // within the buffer, so this subtraction cannot wrap.
        if (bytes.size() - at < 12) fail("truncated PNG chunk");
        const std::uint32_t length = Be32(&bytes[at]);
        if (length > bytes.size() - at - 12) fail("truncated PNG chunk");
        const unsigned char* type = &bytes[at + 4];
        const unsigned char* data = type + 4;
        // The checksum covers the type and the data but not the length field.
        if (Crc32(type, length + 4) != Be32(data + length)) fail("PNG chunk checksum mismatch");
        const bool first = at == Signature.size();
        // One comparison refuses both a different first chunk and a second IHDR later on.
        if (first != Is(type, "IHDR")) fail("PNG header (IHDR) not first");
        if (Is(type, "IHDR")) {
            if (length != 13) fail("bad PNG header");
            width = Be32(data);
            height = Be32(data + 4);
            depth = data[8];
            colour = data[9];
            if (data[10] != 0 || data[11] != 0) fail("bad PNG header");
            if (data[12] != 0) fail("interlaced PNG");
            const bool ok = colour == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                        : (depth == 8 && (colour == 0 || colour == 2 || colour == 4 || colour == 6));
            if (!ok) Refuse(name, "PNG of colour type " + std::to_string(colour) + " at " + std::to_string(depth) + " bits");
            // The upper bound keeps both values representable in the bitmap's int fields.
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) fail("bad PNG size");
            if (std::uint64_t(width) * height > MaxPixels) fail("PNG too large");
        } else if (Is(type, "PLTE")) {
            if (length % 3 != 0 || length / 3 > 256 || length == 0) fail("bad PNG palette");
            palette.clear();
            for (std::uint32_t i = 0; i < length; i += 3)
                palette.push_back(0xFF000000u | std::uint32_t(data[i]) << 16 | std::uint32_t(data[i + 1]) << 8 | data[i + 2]);
        } else if (Is(type, "tRNS") && colour == 3) {
            if (length > palette.size()) fail("bad PNG transparency");
            // Entries past the end of tRNS stay opaque: 3 alpha bytes for 4 colours leave the
            // fourth at 255.
            for (std::uint32_t i = 0; i < length; ++i) palette[i] = (palette[i] & 0xFFFFFFu) | std::uint32_t(data[i]) << 24;
        } else if (Is(type, "IDAT")) {
            // The compressed stream may be split between chunks at any byte, so the pieces are
            // joined before unpacking.
            idat.insert(idat.end(), data, data + length);
        } else if (Is(type, "IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            // A capital first letter (bit 0x20 clear) marks a chunk the decoder must understand;
            // unknown chunks with a small one are skipped.
            Refuse(name, "unknown critical PNG chunk " + std::string(type, type + 4));
        }
        at += 12 + std::size_t(length);
    }
    if (colour == 3 && palette.empty()) fail("PNG palette missing");

    const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const int bitsPerPixel = channels * depth;
    // Rows are padded to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2.
    const std::size_t stride = (std::size_t(width) * std::size_t(bitsPerPixel) + 7) / 8;
    const std::size_t step = std::size_t(std::max(1, bitsPerPixel / 8));  // filters' left neighbour
    // Each row is preceded by one filter byte, so 10 x 2 RGB pixels need (30 + 1) * 2 = 62 bytes.
    const std::size_t expected = (stride + 1) * height;
    std::vector<unsigned char> raw;
    try {
        raw = Inflate(idat, expected);
    } catch (const TInflateError& e) {
        Refuse(name, std::string("PNG data: ") + e.what());
    }
    if (raw.size() != expected) fail("truncated PNG pixel data");

    TBitmapData out;
    out.Width = int(width);
    out.Height = int(height);
    out.Pixels.resize(std::size_t(width) * height);
    // The first row has nothing above it, and the zeros stand in for that.
    std::vector<unsigned char> prior(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char* in = &raw[y * (stride + 1)];
        const int filter = in[0];
        if (filter > 4) fail("bad PNG row filter");
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= step ? row[i - step] : 0, b = prior[i], c = i >= step ? prior[i - step] : 0;
            // The average is taken in int, so 200 and 100 give 150 rather than a wrapped sum.
            const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
            // The sum wraps modulo 256, as the filters require: 200 + 100 is stored as 44.
            row[i] = static_cast<unsigned char>(in[1 + i] + predicted);
        }
        std::uint32_t* px = &out.Pixels[std::size_t(y) * width];
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &row[x * std::size_t(channels)];
            switch (colour) {
            // Multiplying by 0x010101 copies the grey level into red, green and blue: 0x80 becomes
            // 0x808080.
            case 0: px[x] = 0xFF000000u | p[0] * 0x010101u; break;
            case 2: px[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; break;
            case 4: px[x] = std::uint32_t(p[1]) << 24 | p[0] * 0x010101u; break;
            case 6: px[x] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; break;
            default: {
                const std::size_t bit = std::size_t(x) * std::size_t(depth);
                // The leftmost pixel sits in the highest bits. At depth 2, x = 1 starts at bit 2,
                // so the byte is shifted right by 8 - 2 - 2 = 4 and masked with 3.
                const unsigned index = (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
                if (index >= palette.size()) fail("PNG palette index out of range");
                px[x] = palette[index];
            }
            }
        }
        // The finished row becomes the one above; the old buffer needs no clearing, since each
        // byte is written before it is read as a left neighbour.
        prior.swap(row);
    }
    return out;
}

std::pair<int, int> PngSize(std::span<const unsigned char> bytes, const std::string& name) {
    // Signature, length and type, 13 data bytes and checksum make 33 bytes, so the fixed offsets
    // below stay inside the buffer.
    constexpr std::size_t header = Signature.size() + 8 + 13 + 4;
    if (bytes.size() < header || !std::equal(Signature.begin(), Signature.end(), bytes.begin()))
        Refuse(name, "not a PNG file (signature)");
    const unsigned char* type = &bytes[Signature.size() + 4];
    if (Be32(type - 4) != 13 || !Is(type, "IHDR")) Refuse(name, "PNG header (IHDR) not first");
    if (Crc32(type, 4 + 13) != Be32(type + 4 + 13)) Refuse(name, "PNG chunk checksum mismatch");
    const std::uint32_t width = Be32(type + 4), height = Be32(type + 8);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) Refuse(name, "bad PNG size");
    return {int(width), int(height)};
}
