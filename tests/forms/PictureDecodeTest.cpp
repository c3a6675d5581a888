/*
 * Builds JPEG and BMP pictures in memory, decodes them and compares the size and pixels, or the
 * refusal, with what went in. JPEGs are encoded by libjpeg from a colour function, and where
 * colours are checked the expected values are met within a tolerance because the format is lossy.
 * BMPs are assembled byte by byte from a record of header fields, so their pixels must match
 * exactly and a single field can be made wrong on purpose. Decoded pixels are read as 0xAARRGGBB
 * with the top row first, whatever order the source stored them in. Damaged input goes through one
 * helper that checks both the exception type and its message.
 */
#include <cstddef>  // Bitmap.h uses size_t without including it

#include "forms/media/Bmp.h"
#include "forms/Exception.h"
#include "forms/media/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Expects EInvalidGraphic whose message names the picture and mentions `reason`.
void ExpectInvalid(const std::function<void()>& decode, const std::string& name, const std::string& reason)
{
    try {
        decode();
        // Reached only when decode returns normally. An exception of another type is not caught
        // here and fails the test through the test framework.
        ADD_FAILURE() << "no exception; expected one mentioning \"" << reason << "\"";
    } catch (const EInvalidGraphic& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the message must begin with the picture's name, a colon and a space.
        EXPECT_EQ(message.rfind(name + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

// ---------------------------------------------------------------- JPEG

struct TRgb {
    unsigned char R, G, B;
};

// Encodes with libjpeg at full quality and without chroma subsampling, so
// flat colours come back within a few levels.
Bytes EncodeJpeg(int width, int height, int components, const std::function<TRgb(int, int)>& colour)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer libjpeg allocates the output itself and enlarges it as needed; the memory
    // stays the caller's to free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    // The component count and colour space must be set before jpeg_set_defaults, which derives the
    // file's own colour space and component table from them.
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // The defaults halve the chroma resolution of colour pictures, so this has to follow
    // jpeg_set_defaults. With every factor at 1 each pixel keeps its own chroma sample and colours
    // do not bleed across the quadrant edges.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    // jpeg_write_scanlines advances next_scanline, which therefore serves as both the loop counter
    // and the y passed to colour.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            const TRgb c = colour(x, int(cinfo.next_scanline));
            if (components == 1) {
                // A greyscale picture takes its level from R alone; G and B of the colour function
                // are ignored.
                row[size_t(x)] = c.R;
            } else {
                row[size_t(x) * 3] = c.R;
                row[size_t(x) * 3 + 1] = c.G;
                row[size_t(x) * 3 + 2] = c.B;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress has flushed the last bytes,
    // so the copy must come after it. Destroying the compressor does not release this buffer,
    // hence the separate free.
    Bytes bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// Alpha must be exactly 0xFF, since JPEG has no transparency to lose precision in; each colour
// channel may be off by up to 8 levels.
void ExpectNear(std::uint32_t pixel, TRgb want, int x, int y)
{
    constexpr int Tolerance = 8;
    EXPECT_EQ(pixel >> 24, 0xFFu) << "alpha at " << x << "," << y;
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), want.R, Tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(int((pixel >> 8) & 0xFF), want.G, Tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(int(pixel & 0xFF), want.B, Tolerance) << "blue at " << x << "," << y;
}

// Quadrants of distinct colours; 7 x 5 is deliberately not a whole number of blocks.
TRgb Quadrants(int x, int y)
{
    // The edges fall inside the first 8 x 8 block: columns 0 to 3 against 4 onwards, rows 0 to 2
    // against 3 onwards. Larger pictures simply get a bigger bottom right area.
    if (y < 3)
        return x < 4 ? TRgb{220, 30, 30} : TRgb{30, 200, 40};
    return x < 4 ? TRgb{20, 40, 230} : TRgb{250, 250, 250};
}

TEST(DecodeJpeg, ColourPictureKeepsSizeAndColours)
{
    const Bytes jpeg = EncodeJpeg(7, 5, 3, Quadrants);
    const TBitmapData bmp = DecodeJpeg(jpeg, "kom.jpg");
    ASSERT_EQ(bmp.Width, 7);
    ASSERT_EQ(bmp.Height, 5);
    // 7 x 5 = 35, so the decoder must drop the columns and rows that fill up the 8 x 8 block.
    ASSERT_EQ(bmp.Pixels.size(), 35u);
    // Corners sit away from the colour edges, where ringing is largest.
    for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 4}, {6, 4}})
        ExpectNear(bmp.At(x, y), Quadrants(x, y), x, y);
}

TEST(DecodeJpeg, GreyscalePictureBecomesGreyRgb)
{
    // Nine columns need a second block for the last one, so the pixel at x = 8 also checks that a
    // partial block is decoded. G and B stay 0 because the encoder reads only R here.
    const Bytes jpeg = EncodeJpeg(9, 4, 1, [](int x, int) { return TRgb{static_cast<unsigned char>(x < 5 ? 40 : 200), 0, 0}; });
    const TBitmapData bmp = DecodeJpeg(jpeg, "seda.jpg");
    ASSERT_EQ(bmp.Width, 9);
    ASSERT_EQ(bmp.Height, 4);
    ExpectNear(bmp.At(0, 0), {40, 40, 40}, 0, 0);
    ExpectNear(bmp.At(8, 3), {200, 200, 200}, 8, 3);
    // Between the channels equality is exact, without tolerance: one grey sample has to supply all
    // three, whatever rounding it went through.
    for (std::uint32_t p : bmp.Pixels) {
        EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
        EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }
}

// A busy picture, so the scan is long enough to cut in the middle.
Bytes NoisyJpeg()
{
    return EncodeJpeg(64, 64, 3, [](int x, int y) {
        // The multiplication is done in unsigned arithmetic, where overflow wraps by definition,
        // so the picture looks random but has the same bytes on each run.
        const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
        return TRgb{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                    static_cast<unsigned char>(v >> 8)};
    });
}

TEST(DecodeJpeg, TruncatedPictureIsRefusedNotPaintedGrey)
{
    const Bytes whole = NoisyJpeg();
    // Guards the cut at half the size: beyond 2000 bytes the midpoint lies past the header tables,
    // in the coded picture data.
    ASSERT_GT(whole.size(), 2000u);
    ASSERT_NO_THROW(DecodeJpeg(whole, "kom.jpg"));

    struct TCut {
        size_t Keep;
        const char* Reason;
    };
    // The first two cuts leave a readable header, so they test that missing scan data is an error;
    // libjpeg by itself only warns and fills the rest. At 40 bytes the file ends inside the first
    // quantisation table, which follows the 2-byte SOI and the 18-byte JFIF segment.
    for (const TCut cut : {TCut{whole.size() / 2, "Premature end of JPEG file"},
                           TCut{whole.size() - 2, "Premature end of JPEG file"},  // only EOI missing
                           TCut{40, ""},                                          // inside the tables
                           TCut{2, ""}}) {                                        // SOI alone
        SCOPED_TRACE("kept " + std::to_string(cut.Keep) + " bytes");
        const Bytes part(whole.begin(), whole.begin() + std::ptrdiff_t(cut.Keep));
        ExpectInvalid([&] { DecodeJpeg(part, "kom.jpg"); }, "kom.jpg", cut.Reason);
    }
}

TEST(DecodeJpeg, NonJpegInputIsRefused)
{
    const std::string text = "this is not a picture at all";
    const Bytes garbage(text.begin(), text.end());
    // Two different names are used in this test, so the message must carry the name given by the
    // caller.
    ExpectInvalid([&] { DecodeJpeg(garbage, "kom.jpg"); }, "kom.jpg", "Not a JPEG file");
    ExpectInvalid([&] { DecodeJpeg({}, "titul.jpg"); }, "titul.jpg", "empty");
}

TEST(DecodeJpeg, AbsurdDimensionsAreRefusedBeforeAllocating)
{
    Bytes jpeg = EncodeJpeg(8, 8, 3, Quadrants);
    // Frame header: FF C0, length (2), precision (1), height (2), width (2).
    size_t sof = 0;
    // The first FF C0 is taken as the frame header. Offset 0 can stand for not found, because a
    // JPEG starts with FF D8.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    // Height sits at offset 5 and width at 7 from the marker, high byte first: 0xFDE8 = 65000.
    // That is below libjpeg's own limit of 65500, so the refusal has to come from the decoder's
    // check; 65000 x 65000 pixels at 4 bytes each would need almost 17 GB.
    for (size_t i : {sof + 5, sof + 7}) {
        jpeg[i] = 0xFD;  // 65000
        jpeg[i + 1] = 0xE8;
    }
    ExpectInvalid([&] { DecodeJpeg(jpeg, "obri.jpg"); }, "obri.jpg", "too large");
    ExpectInvalid([&] { JpegSize(jpeg, "obri.jpg"); }, "obri.jpg", "too large");
}

// The size from the frame header alone, as the decoder reads it; what has
// no frame header before the picture's data is refused.
TEST(JpegSize, ReadsTheFrameHeaderAsTheDecoderDoes)
{
    for (const auto& [w, h, components] : {std::tuple{7, 5, 3}, std::tuple{64, 64, 3}, std::tuple{9, 4, 1}}) {
        const Bytes jpeg = EncodeJpeg(w, h, components, Quadrants);
        const TBitmapData bmp = DecodeJpeg(jpeg, "kom.jpg");
        EXPECT_EQ(JpegSize(jpeg, "kom.jpg"), std::pair(bmp.Width, bmp.Height));
        // Compares with the encoded width as well, so the two readers cannot agree on a wrong
        // answer.
        EXPECT_EQ(bmp.Width, w);
    }
    const Bytes whole = EncodeJpeg(8, 6, 3, Quadrants);
    size_t sof = 0;
    while (!(whole[sof] == 0xFF && whole[sof + 1] == 0xC0)) ++sof;
    // Only the width, at offsets 7 and 8 from the marker, becomes zero; the height stays 6.
    Bytes empty = whole;
    empty[sof + 7] = empty[sof + 8] = 0;
    const std::string text = "this is not a picture at all";
    struct TCase {
        Bytes Data;
        const char* Reason;
    };
    // Cutting at sof + 6 keeps just the high byte of the height, so a frame header is found but is
    // incomplete. Cutting at sof removes the marker itself and must give the other reason, as must
    // a file holding nothing but its start and end markers.
    for (const TCase& c : {TCase{Bytes(text.begin(), text.end()), "not a JPEG picture"},
                           TCase{Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "no JPEG frame header"},
                           TCase{Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(sof + 6)), "truncated JPEG header"},
                           TCase{Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(sof)), "no JPEG frame header"},
                           TCase{empty, "empty JPEG picture"}}) {
        SCOPED_TRACE(c.Reason);
        ExpectInvalid([&] { JpegSize(c.Data, "kom.jpg"); }, "kom.jpg", c.Reason);
    }
}

// ---------------------------------------------------------------- BMP

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_BITFIELDS = 3;

// The defaults describe an uncompressed 16-bit picture with a 40-byte header, so a test names only
// what differs. Designated initializers must follow the declaration order of these fields.
struct TBmpFields {
    std::int32_t Width = 0;
    // Positive means the bottom row is stored first, negative the top row.
    std::int32_t Height = 0;
    std::uint16_t Bits = 16;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t HeaderSize = 40;
    std::vector<std::uint32_t> Masks{};  // written after a 40-byte header, inside longer ones
    Bytes Pixels{};                      // stored rows, padding included
};

// Writes the low 16 bits, low byte first, into bytes that must already exist. Higher bits are
// dropped, which lets Put32 pass its whole value for the lower half.
void Put16(Bytes& b, size_t at, std::uint32_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(Bytes& b, size_t at, std::uint32_t v)
{
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

Bytes BuildBmp(const TBmpFields& s)
{
    // Masks lengthen the file only behind a 40-byte header: 14 + 40 + 12 puts the pixels at 66.
    // With a 108-byte header they lie inside it and the pixels start at 122.
    const size_t masksAfter = s.HeaderSize == 40 ? s.Masks.size() * 4 : 0;
    const size_t offset = 14 + s.HeaderSize + masksAfter;
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(offset + s.Pixels.size()));
    Put32(b, 10, std::uint32_t(offset));
    Put32(b, 14, s.HeaderSize);
    Put32(b, 18, std::uint32_t(s.Width));
    Put32(b, 22, std::uint32_t(s.Height));
    Put16(b, 26, 1);
    Put16(b, 28, s.Bits);
    Put32(b, 30, s.Compression);
    Put32(b, 34, std::uint32_t(s.Pixels.size()));
    // Offset 54 is 14 + 40, which is right for both layouts: just behind the short header, or at
    // the mask fields within a longer one.
    for (size_t i = 0; i < s.Masks.size(); ++i)
        Put32(b, 54 + 4 * i, s.Masks[i]);
    b.insert(b.end(), s.Pixels.begin(), s.Pixels.end());
    return b;
}

// One stored row of 16-bit pixels; padding filled with junk that must be skipped.
Bytes Row16(std::initializer_list<std::uint16_t> pixels)
{
    Bytes row;
    for (std::uint16_t p : pixels) {
        row.push_back(static_cast<unsigned char>(p));
        row.push_back(static_cast<unsigned char>(p >> 8));
    }
    // Rows are stored in multiples of 4 bytes: three pixels take 6 and get two junk bytes, two
    // pixels take 4 and get none.
    while (row.size() % 4)
        row.push_back(0xAB);
    return row;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The expected pixels are listed top row first, and their number must be a multiple of width,
// since the height is derived from it. A failed size check leaves this helper before any pixel is
// indexed.
void ExpectPixels(const TBitmapData& bmp, int width, const std::vector<std::uint32_t>& want)
{
    ASSERT_EQ(bmp.Width, width);
    ASSERT_EQ(bmp.Height, int(want.size()) / width);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(bmp.Pixels[i], want[i]) << "pixel " << i % size_t(width) << "," << i / size_t(width);
}

// 3 pixels wide: 6 bytes a row, padded to 8.
const Bytes Top555 = Row16({0x7C00, 0x03E0, 0x001F});  // red, green, blue
// 0x4210 holds 16 in each 5-bit channel. Widened to 8 bits that is 16 x 255 / 31, rounded to 132
// or 0x84, while 31 must reach the full 255.
const Bytes Bottom555 = Row16({0x7FFF, 0x0000, 0x4210});  // white, black, 16/31 grey
const std::vector<std::uint32_t> Expected555 = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                0xFFFFFFFF, 0xFF000000, 0xFF848484};

TEST(DecodeBmp, Rgb555RowsInBothOrientations)
{
    // Positive height stores the bottom row first; negative height, the top.
    ExpectPixels(DecodeBmp(BuildBmp({.Width = 3, .Height = 2, .Pixels = Concat({Bottom555, Top555})}), "close.bmp"),
                 3, Expected555);
    ExpectPixels(DecodeBmp(BuildBmp({.Width = 3, .Height = -2, .Pixels = Concat({Top555, Bottom555})}), "close.bmp"),
                 3, Expected555);
}

TEST(DecodeBmp, LastRowMayLackItsPadding)
{
    Bytes pixels = Concat({Bottom555, Top555});
    // Takes the two junk bytes off the last stored row, leaving 14 of 16; its 6 colour bytes are
    // intact.
    pixels.resize(pixels.size() - 2);
    ExpectPixels(DecodeBmp(BuildBmp({.Width = 3, .Height = 2, .Pixels = pixels}), "close.bmp"), 3, Expected555);
}

TEST(DecodeBmp, BitFieldMasksInEveryHeaderVersion)
{
    // 5-6-5: the 6-bit green widens differently from the 5-bit channels.
    const Bytes row = Row16({0xF800, 0x07E0, 0x001F, 0x8410});
    // 0x8410 is 16, 32, 16. Green becomes 32 x 255 / 63, rounded to 130 or 0x82, where red and
    // blue give 0x84, so treating green as a 5-bit channel would show.
    const std::vector<std::uint32_t> want = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284};
    for (std::uint32_t header : {40u, 108u, 124u}) {
        SCOPED_TRACE("header of " + std::to_string(header) + " bytes");
        const TBmpFields fields{.Width = 4, .Height = 1, .Compression = BI_BITFIELDS, .HeaderSize = header,
                            .Masks = {0xF800, 0x07E0, 0x001F}, .Pixels = row};
        ExpectPixels(DecodeBmp(BuildBmp(fields), "close.bmp"), 4, want);
    }
    // The same masks as BI_RGB's 5-5-5 must match BI_RGB exactly.
    const TBmpFields fields555{.Width = 3, .Height = -2, .Compression = BI_BITFIELDS,
                           .Masks = {0x7C00, 0x03E0, 0x001F}, .Pixels = Concat({Top555, Bottom555})};
    ExpectPixels(DecodeBmp(BuildBmp(fields555), "close.bmp"), 3, Expected555);
}

TEST(DecodeBmp, TrueColourDepths)
{
    // 24 bits, 2 wide: 6 bytes padded to 8; stored B, G, R.
    const Bytes pixels24 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE,   // bottom row
                            0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xEE, 0xEE};  // top row
    // The picture's top row comes second in the file but first in the result; bytes 10 20 30
    // become 0xFF302010.
    ExpectPixels(DecodeBmp(BuildBmp({.Width = 2, .Height = 2, .Bits = 24, .Pixels = pixels24}), "a.bmp"), 2,
                 {0xFF302010, 0xFF605040, 0xFF030201, 0xFF060504});
    // 32 bits: the fourth byte is unused, the picture stays opaque.
    const Bytes pixels32 = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x7F};
    ExpectPixels(DecodeBmp(BuildBmp({.Width = 2, .Height = 1, .Bits = 32, .Pixels = pixels32}), "a.bmp"), 2,
                 {0xFF302010, 0xFF605040});
}

TEST(DecodeBmp, DamagedOrUnsupportedFilesAreRefused)
{
    const TBmpFields good{.Width = 3, .Height = 2, .Pixels = Concat({Bottom555, Top555})};
    const Bytes goodBytes = BuildBmp(good);
    auto cut = [&](size_t keep) { return Bytes(goodBytes.begin(), goodBytes.begin() + std::ptrdiff_t(keep)); };
    // Rebuilds the file from changed fields, so offsets and sizes still agree and only the
    // intended field is wrong.
    auto with = [&](auto change) {
        TBmpFields s = good;
        change(s);
        return BuildBmp(s);
    };
    // Overwrites four bytes of the finished file and leaves the rest as it was, for values that
    // BuildBmp would otherwise compute consistently.
    auto patched = [&](size_t at, std::uint32_t value) {
        Bytes b = goodBytes;
        Put32(b, at, value);
        return b;
    };

    struct TCase {
        const char* What;
        Bytes Data;
        const char* Reason;
    };
    // The good file has 54 header bytes and 16 of pixels. Cutting 3 leaves 13 where 14 are needed,
    // one byte beyond the permitted missing padding. The holey mask 0x0360 has bits 5, 6, 8 and 9
    // set but not 7. A height of 1 << 20 asks for 8 MiB of rows and must be refused for missing
    // data, not for size. The RLE8 and palette cases both have 8 bits, so compression must be
    // reported before depth.
    const std::vector<TCase> cases = {
        {"empty", {}, "truncated"},
        {"file header cut", cut(10), "truncated"},
        {"info header cut", cut(30), "truncated"},
        {"pixel data cut", cut(goodBytes.size() - 3), "truncated bitmap pixel data"},
        {"bad magic", [&] { Bytes b = goodBytes; b[0] = 'P'; return b; }(), "signature"},
        {"OS/2 core header", patched(14, 12), "header size 12"},
        {"RLE8", with([](TBmpFields& s) { s.Bits = 8; s.Compression = BI_RLE8; }), "compression 1 (RLE8)"},
        {"palette", with([](TBmpFields& s) { s.Bits = 8; }), "8 bits per pixel"},
        {"bit-fields on 24 bits", with([](TBmpFields& s) { s.Bits = 24; s.Compression = BI_BITFIELDS; s.Masks = {0xFF0000, 0xFF00, 0xFF}; }), "bit-field"},
        {"masks missing", with([](TBmpFields& s) { s.Compression = BI_BITFIELDS; s.Pixels.clear(); }), "truncated bitmap bit-field masks"},
        {"zero mask", with([](TBmpFields& s) { s.Compression = BI_BITFIELDS; s.Masks = {0x7C00, 0, 0x1F}; }), "bad bitmap bit-field masks"},
        {"holey mask", with([](TBmpFields& s) { s.Compression = BI_BITFIELDS; s.Masks = {0x7C00, 0x0360, 0x1F}; }), "bad bitmap bit-field masks"},
        {"zero width", with([](TBmpFields& s) { s.Width = 0; }), "bad bitmap size"},
        {"negative width", with([](TBmpFields& s) { s.Width = -3; }), "bad bitmap size"},
        {"zero height", with([](TBmpFields& s) { s.Height = 0; }), "bad bitmap size"},
        {"most negative height", with([](TBmpFields& s) { s.Height = INT32_MIN; }), "too large"},
        {"huge", with([](TBmpFields& s) { s.Width = 0x7FFFFFFF; s.Height = 0x7FFFFFFF; }), "too large"},
        {"tall enough to overrun", with([](TBmpFields& s) { s.Height = 1 << 20; }), "truncated bitmap pixel data"},
        {"pixel offset past end", patched(10, 0xFFFFFFF0), "pixel data offset"},
        {"pixel offset inside header", patched(10, 20), "pixel data offset"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectInvalid([&] { DecodeBmp(c.Data, "close.bmp"); }, "close.bmp", c.Reason);
    }
}

}  // namespace
