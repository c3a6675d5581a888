// The PNG decoder and the zlib stream under it: pictures zlib itself packed
// decode to their pixels; damaged and unsupported files are refused with a
// reason, never read past their end.
#include "forms/Exception.h"
#include "forms/media/Inflate.h"
#include "forms/media/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends v with its highest byte first, the order PNG and the zlib trailer use: 0x01020304
// becomes 01 02 03 04. The shift must be signed, since the loop ends when it goes from 0 to -8.
void Put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// The length field counts only the data, while the CRC covers type and data, so start is taken
// after the length is written. With empty data the CRC still has the four type bytes to run over.
void Chunk(Bytes& png, const std::string& type, const Bytes& data) {
    Put32(png, std::uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, std::uint32_t(crc32(0, &png[start], uInt(png.size() - start))));
}

Bytes Zlib(const Bytes& raw, int level = Z_BEST_COMPRESSION) {
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, raw.data(), uLong(raw.size()), level), Z_OK);
    out.resize(n);
    return out;
}

// Nothing checks that Rows fits the size and colour type: the tests for refused files depend on
// being able to make them disagree.
struct TPng {
    std::uint32_t Width = 2, Height = 2;
    int Depth = 8, Colour = 2, Interlace = 0;
    Bytes Rows{};  // each row: filter byte, then the samples
    Bytes Palette{}, Transparency{};
    int Level = Z_BEST_COMPRESSION;
};

// The order matters: PNG wants PLTE before tRNS and both before the first IDAT. An empty palette
// or transparency leaves its chunk out altogether.
Bytes Build(const TPng& p) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Put32(ihdr, p.Width);
    Put32(ihdr, p.Height);
    ihdr.insert(ihdr.end(), {static_cast<unsigned char>(p.Depth), static_cast<unsigned char>(p.Colour), 0, 0,
                             static_cast<unsigned char>(p.Interlace)});
    Chunk(png, "IHDR", ihdr);
    if (!p.Palette.empty()) Chunk(png, "PLTE", p.Palette);
    if (!p.Transparency.empty()) Chunk(png, "tRNS", p.Transparency);
    Chunk(png, "tEXt", {'a', 0, 'b'});  // ancillary: skipped
    const Bytes z = Zlib(p.Rows, p.Level);
    // Split over two IDAT chunks, as encoders may.
    Chunk(png, "IDAT", Bytes(z.begin(), z.begin() + std::ptrdiff_t(z.size() / 2)));
    Chunk(png, "IDAT", Bytes(z.begin() + std::ptrdiff_t(z.size() / 2), z.end()));
    Chunk(png, "IEND", {});
    return png;
}

// The expected height follows from the pixel count: 4 pixels at width 2 mean 2 rows. Pixels are
// 0xAARRGGBB, row after row from the top.
void ExpectPixels(const TBitmapData& b, int width, const std::vector<std::uint32_t>& pixels) {
    EXPECT_EQ(b.Width, width);
    EXPECT_EQ(b.Height, int(pixels.size()) / width);
    EXPECT_EQ(b.Pixels, pixels);
}

TEST(DecodePng, ColourTypesAndDepths) {
    // RGB, two rows, filters None and Sub (the second row's right pixel is
    // its left one plus the stored bytes).
    ExpectPixels(DecodePng(Build({.Rows = {0, 1, 2, 3, 4, 5, 6, 1, 10, 20, 30, 1, 1, 1}}), "a.png"), 2,
                 {0xFF010203, 0xFF040506, 0xFF0A141E, 0xFF0B151F});
    ExpectPixels(DecodePng(Build({.Height = 1, .Colour = 0, .Rows = {0, 0x00, 0xFF}}), "a.png"), 2,
                 {0xFF000000, 0xFFFFFFFF});
    // Grey with alpha: 0x80 and 0x40 become 0x40808080, so the colour is not multiplied by the
    // alpha.
    ExpectPixels(DecodePng(Build({.Height = 1, .Colour = 4, .Rows = {0, 0x80, 0x40, 0x10, 0xFF}}), "a.png"), 2,
                 {0x40808080, 0xFF101010});
    ExpectPixels(DecodePng(Build({.Height = 1, .Colour = 6, .Rows = {0, 1, 2, 3, 4, 5, 6, 7, 8}}), "a.png"), 2,
                 {0x04010203, 0x08050607});
    // Palette at 2 bits: 5 pixels in two bytes, indices 0 1 2 1 0; index 2
    // made half transparent by tRNS.
    ExpectPixels(DecodePng(Build({.Width = 5, .Height = 1, .Depth = 2, .Colour = 3, .Rows = {0, 0b00011001, 0b00000000},
                                  .Palette = {10, 20, 30, 40, 50, 60, 70, 80, 90}, .Transparency = {255, 255, 128}}),
                           "a.png"),
                 5, {0xFF0A141E, 0xFF28323C, 0x8046505A, 0xFF28323C, 0xFF0A141E});
}

TEST(DecodePng, EveryRowFilterAgainstZlibsOwnStreams) {
    // A 7 x 5 RGB gradient, each row with another filter (Up, Average and
    // Paeth reach into the row above); decoded, it must equal the pixels
    // every filter was computed from.
    const int w = 7, h = 5;
    auto pixel = [](int x, int y) { return std::array<int, 3>{x * 37 % 256, y * 53 % 256, (x * y * 11 + 7) % 256}; };
    Bytes rows;
    std::vector<std::uint32_t> expected;
    std::vector<int> prior(w * 3, 0);
    for (int y = 0; y < h; ++y) {
        // Five rows and five filters: rows 0 to 4 use None, Sub, Up, Average and Paeth, once each.
        const int filter = y % 5;
        rows.push_back(static_cast<unsigned char>(filter));
        std::vector<int> cur(w * 3);
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            for (int c = 0; c < 3; ++c) cur[size_t(x * 3 + c)] = p[size_t(c)];
            expected.push_back(0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]));
        }
        for (int i = 0; i < w * 3; ++i) {
            // Filters work on bytes, not pixels: a is the same channel one pixel (3 bytes) to the
            // left, b the byte above, c the one above a. Outside the picture they count as zero.
            const int a = i >= 3 ? cur[size_t(i - 3)] : 0, b = prior[size_t(i)], c = i >= 3 ? prior[size_t(i - 3)] : 0;
            // Distances of a, b and c from a + b - c, with that sum already cancelled out. Ties go
            // to a, then b. With a = 10, b = 20, c = 15 they are 5, 5 and 0, so c is chosen.
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predicted[] = {0, a, b, (a + b) / 2, paeth};
            // The difference can be negative and is stored modulo 256: 5 - 10 is kept as 251, and
            // the decoder's 251 + 10 = 261 wraps back to 5.
            rows.push_back(static_cast<unsigned char>(cur[size_t(i)] - predicted[filter]));
        }
        // The next row predicts from the raw bytes, not from the filtered ones just written.
        prior = cur;
    }
    // Stored blocks (level 0), fixed codes (a short stream at level 1) and
    // dynamic codes (level 9 on a longer one).
    for (int level : {0, 1, 9}) {
        SCOPED_TRACE(level);
        ExpectPixels(DecodePng(Build({.Width = w, .Height = h, .Rows = rows, .Level = level}), "a.png"), w, expected);
    }
}

// The 13-byte phrase repeats for 1000 bytes, then each byte goes up by one. Repeats at distance 13
// let zlib code matches longer than their distance, which a decoder must copy from output it has
// only just written.
TEST(Inflate, LongMatchesAndTheOutputLimit) {
    Bytes text;
    for (int i = 0; i < 5000; ++i) text.push_back(static_cast<unsigned char>("Vedeni tepla "[i % 13] + i / 1000));
    const Bytes z = Zlib(text);
    EXPECT_EQ(Inflate(z, text.size()), text);
    // The limit is inclusive: 5000 bytes fit a limit of 5000, and 4999 makes Inflate throw rather
    // than return a shortened result.
    EXPECT_THROW(Inflate(z, text.size() - 1), TInflateError);
}

TEST(DecodePng, DamagedOrUnsupportedFilesAreRefused) {
    const TPng good{.Rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}};
    const Bytes goodBytes = Build(good);
    // Changes the description and builds again, so the chunk checksums are right and the decoder
    // gets as far as the changed part. flipped, below, alters finished bytes and leaves the old
    // checksum in place.
    auto with = [&](auto change) {
        TPng p = good;
        change(p);
        return Build(p);
    };
    auto cut = [&](size_t keep) { return Bytes(goodBytes.begin(), goodBytes.begin() + std::ptrdiff_t(keep)); };
    auto flipped = [&](size_t at) {
        Bytes b = goodBytes;
        b[at] ^= 0x01;
        return b;
    };
    // A stream whose checksum is right but whose pixels are short a row.
    const Bytes shortRows = with([](TPng& p) { p.Rows.resize(7); });
    // zlib headers and deflate blocks made by hand, the checksums right.
    auto rawZlib = [&](Bytes deflate, std::uint32_t adler) {
        Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes ihdr;
        Put32(ihdr, 2);
        Put32(ihdr, 2);
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
        Chunk(png, "IHDR", ihdr);
        Bytes z = {0x78, 0x01};
        z.insert(z.end(), deflate.begin(), deflate.end());
        Put32(z, adler);
        Chunk(png, "IDAT", z);
        Chunk(png, "IEND", {});
        return png;
    };
    // The length 14 is followed by its complement, both low byte first: 0E 00, then F1 FF.
    Bytes stored = {0x01, 14, 0, 0xFF - 14, 0xFF};  // one final stored block of the good rows
    stored.insert(stored.end(), good.Rows.begin(), good.Rows.end());
    struct TCase {
        const char* What;
        Bytes Data;
        const char* Reason;
    };
    // Offsets used below: the signature takes bytes 0 to 7, the IHDR length 8 to 11, its type 12
    // to 15 and its data 16 to 28, so byte 20 is the first of the height; IEND is the last 12
    // bytes. Of the hand-made blocks, 0x07 is the final bit plus type 3, and 03 02 00 is a
    // fixed-code block that opens with a match of length 3 at distance 1, before any output
    // exists.
    const std::vector<TCase> cases = {
        {"empty", {}, "signature"},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, "signature"},
        {"cut in the header", cut(20), "truncated PNG chunk"},
        {"cut in the data", cut(goodBytes.size() - 20), "truncated PNG chunk"},
        {"no IEND", cut(goodBytes.size() - 12), "truncated PNG chunk"},
        {"chunk checksum", flipped(20), "checksum mismatch"},
        {"huge chunk length", [&] { Bytes b = goodBytes; b[8] = 0xFF; return b; }(), "truncated PNG chunk"},
        {"interlaced", with([](TPng& p) { p.Interlace = 1; }), "interlaced"},
        {"16 bits", with([](TPng& p) { p.Depth = 16; }), "colour type 2 at 16 bits"},
        {"grey at 4 bits", with([](TPng& p) { p.Colour = 0; p.Depth = 4; }), "colour type 0 at 4 bits"},
        {"unknown colour type", with([](TPng& p) { p.Colour = 5; }), "colour type 5"},
        {"zero width", with([](TPng& p) { p.Width = 0; }), "bad PNG size"},
        {"huge", with([](TPng& p) { p.Width = 1u << 30; p.Height = 1u << 30; }), "too large"},
        {"width past int", with([](TPng& p) { p.Width = 0x80000000u; p.Height = 1; }), "bad PNG size"},
        {"pixels short a row", shortRows, "truncated PNG pixel data"},
        {"pixels a byte long", with([](TPng& p) { p.Rows.push_back(0); }), "PNG data"},
        {"bad row filter", with([](TPng& p) { p.Rows[7] = 5; }), "row filter"},
        {"palette missing", with([](TPng& p) { p.Colour = 3; p.Rows = {0, 0, 0, 0, 0, 0}; }), "palette missing"},
        {"palette index past the palette", with([](TPng& p) { p.Colour = 3; p.Rows = {0, 0, 1, 0, 0, 0}; p.Palette = {1, 2, 3}; }), "out of range"},
        {"palette of 257", with([](TPng& p) { p.Colour = 3; p.Palette.assign(257 * 3, 0); }), "bad PNG palette"},
        {"tRNS longer than the palette", with([](TPng& p) { p.Colour = 3; p.Rows = {0, 0, 0, 0, 0, 0}; p.Palette = {1, 2, 3}; p.Transparency = {1, 2}; }), "transparency"},
        {"stored block length check", rawZlib({0x01, 0x05, 0x00, 0x00, 0x00}, 1), "stored block length"},
        {"reserved block type", rawZlib({0x07}, 1), "block type"},
        {"distance before the start", rawZlib({0x03, 0x02, 0x00}, 1), "distance too far back"},
        {"adler-32", rawZlib(stored, std::uint32_t(adler32(1, good.Rows.data(), uInt(good.Rows.size())) + 1)), "zlib checksum mismatch"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            // Damage found in the deflate stream must arrive as EInvalidGraphic too, since only
            // that type is caught here.
            DecodePng(c.Data, "title_2x.png");
            ADD_FAILURE() << "no exception; expected one mentioning \"" << c.Reason << "\"";
        } catch (const EInvalidGraphic& e) {
            const std::string message = e.what();
            // rfind from position 0 can only match at the start, so this checks that the message
            // begins with the file name.
            EXPECT_EQ(message.rfind("title_2x.png: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
        }
    }
}

}  // namespace
