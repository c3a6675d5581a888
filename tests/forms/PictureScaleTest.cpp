// A picture's drawings for denser screens: which one a backend draws at a
// device scale, and how a picture finds its drawings among the resources.
#include "forms/Exception.h"
#include "forms/Picture.h"
#include "forms/PictureScale.h"
#include "forms/Resources.h"
#include "forms/media/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TScaleCase {
    std::vector<int> Drawn;  // the scales drawings exist for, besides 1x
    double DeviceScale;
    int Expected;
};

void PrintTo(const TScaleCase& c, std::ostream* os) {
    *os << c.DeviceScale << " with";
    for (int s : c.Drawn) *os << ' ' << s << 'x';
}

class PictureForScaleTest : public testing::TestWithParam<TScaleCase> {};

TEST_P(PictureForScaleTest, AtOrJustAboveTheScale) {
    const TScaleCase& c = GetParam();
    auto blank = [](int w, int h) {
        TBitmapData b;
        b.Width = w;
        b.Height = h;
        b.Pixels.resize(std::size_t(w * h));
        return b;
    };
    TBitmapData picture = blank(3, 2);
    for (int s : c.Drawn) picture.Larger.push_back({s, std::make_shared<const TBitmapData>(blank(3 * s, 2 * s))});
    const TPictureChoice choice = PictureForScale(picture, c.DeviceScale);
    EXPECT_EQ(choice.Scale, c.Expected);
    EXPECT_EQ(choice.Bitmap->Width, 3 * c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PictureForScaleTest,
    testing::Values(
        // At 1 and below (a page fitted into a small window) the picture itself.
        TScaleCase{{2, 3, 4}, 0.75, 1}, TScaleCase{{2, 3, 4}, 1.0, 1},
        // 120 dpi / 96 and the like: the 2x drawing, scaled down.
        TScaleCase{{2, 3, 4}, 1.25, 2}, TScaleCase{{2, 3, 4}, 1.5, 2},
        // A whole scale, also when arithmetic leaves a hair above it.
        TScaleCase{{2, 3, 4}, 2.0, 2}, TScaleCase{{2, 3, 4}, 192.0 / 96 + 1e-12, 2},
        TScaleCase{{2, 3, 4}, 2.5, 3}, TScaleCase{{2, 3, 4}, 3.0, 3}, TScaleCase{{2, 3, 4}, 4.0, 4},
        // A 4K board at 4.8: the largest drawing, scaled up.
        TScaleCase{{2, 3, 4}, 4.8, 4},
        // Pictures with fewer drawings: the next one above, else the largest.
        TScaleCase{{}, 3.0, 1}, TScaleCase{{4}, 1.5, 4}, TScaleCase{{2}, 3.0, 2}, TScaleCase{{2, 4}, 2.5, 4}));

// A PNG of one colour, packed by zlib.
std::vector<unsigned char> SolidPng(int w, int h, std::uint32_t rgb) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto put32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<unsigned char>(v >> s));
    };
    auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
        put32(std::uint32_t(data.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(std::uint32_t(crc32(0, &png[start], uInt(png.size() - start))));
    };
    std::vector<unsigned char> ihdr;
    std::swap(png, ihdr);
    put32(std::uint32_t(w));
    put32(std::uint32_t(h));
    png.insert(png.end(), {8, 2, 0, 0, 0});
    std::swap(png, ihdr);
    chunk("IHDR", ihdr);
    std::vector<unsigned char> rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int x = 0; x < w; ++x)
            for (int shift : {16, 8, 0}) rows.push_back(static_cast<unsigned char>(rgb >> shift));
    }
    uLongf n = compressBound(uLong(rows.size()));
    std::vector<unsigned char> z(n);
    compress(z.data(), &n, rows.data(), uLong(rows.size()));
    z.resize(n);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

TEST(PictureDrawings, FoundBesideThePictureByName) {
    static const auto one = SolidPng(3, 2, 0x102030), two = SolidPng(6, 4, 0x405060), four = SolidPng(12, 8, 0x708090);
    RegisterResource("PICTURE", "dots.png", one);
    RegisterResource("PICTURE", "dots_2x.png", two);
    RegisterResource("PICTURE", "dots_4x.png", four);
    RegisterResource("PICTURE", "dots_3.png", four);  // not a drawing's name
    TPicture p;
    p.LoadFromResource("dots.png");
    ASSERT_EQ(p.Width(), 3);
    ASSERT_EQ(p.Bitmap()->Larger.size(), 2u);
    EXPECT_EQ(p.Bitmap()->Larger[0].Scale, 2);
    EXPECT_EQ(p.Bitmap()->Larger[0].Bitmap->At(5, 3), 0xFF405060u);
    EXPECT_EQ(p.Bitmap()->Larger[1].Scale, 4);
    // A copy, as the commentary pictures' hover looks are, brings them along.
    TPicture copy;
    copy.Assign(p);
    EXPECT_EQ(PictureForScale(*copy.Bitmap(), 3).Bitmap->At(0, 0), 0xFF708090u);
    EXPECT_EQ(TPicture::LargerName("kom_cer_nop.jpg", 3, ".png"), "kom_cer_nop_3x.png");
}

// A picture's size comes from its header; its pixels when first asked for,
// once for all copies, and a bad picture's data throws there.
TEST(PictureDrawings, APictureIsDecodedWhenFirstDrawn) {
    static const auto good = SolidPng(5, 4, 0x336699), bad = [] {
        auto b = SolidPng(5, 4, 0x336699);
        b[b.size() - 14] ^= 0xFF;  // the pixels' checksum, after the header
        return b;
    }();
    RegisterResource("PICTURE", "lazy.png", good);
    RegisterResource("PICTURE", "lazybad.png", bad);
    TPicture p, copy;
    p.LoadFromResource("lazy.png");
    copy.Assign(p);
    EXPECT_EQ(std::pair(p.Width(), p.Height()), std::pair(5, 4));
    EXPECT_FALSE(p.Empty());
    EXPECT_FALSE(p.Decoded());
    EXPECT_EQ(copy.Bitmap()->At(4, 3), 0xFF336699u);
    EXPECT_TRUE(p.Decoded());
    EXPECT_EQ(p.Bitmap(), copy.Bitmap());

    TPicture broken;
    ASSERT_NO_THROW(broken.LoadFromResource("lazybad.png"));
    EXPECT_EQ(broken.Width(), 5);
    EXPECT_THROW(broken.Bitmap(), EInvalidGraphic);
}

TEST(PictureDrawings, ADrawingOfTheWrongSizeNamesItself) {
    static const auto one = SolidPng(3, 2, 0), wrong = SolidPng(6, 5, 0), broken = [] {
        auto b = SolidPng(9, 6, 0);
        b[20] ^= 1;
        return b;
    }();
    RegisterResource("PICTURE", "odd.jpg", one);
    RegisterResource("PICTURE", "odd_2x.png", wrong);
    TPicture p;
    try {
        p.LoadFromResource("odd.jpg");
        ADD_FAILURE() << "a 6 x 5 drawing taken for 2 x 3 x 2";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "odd_2x.png: 6 x 5, not 2 times odd.jpg's 3 x 2");
    }
    RegisterResource("PICTURE", "bad.png", one);
    RegisterResource("PICTURE", "bad_3x.png", broken);
    EXPECT_THROW(p.LoadFromResource("bad.png"), EInvalidGraphic);
    EXPECT_TRUE(p.Empty());  // a failed load keeps what it had: nothing
}

// Most screens draw one scale: a drawing is decoded when first drawn, to
// the pixels an eager decoding gives, once for the picture and its copies.
TEST(PictureDrawings, DecodedWhenFirstDrawnAtTheirScale) {
    static const auto one = SolidPng(3, 2, 0x102030), two = SolidPng(6, 4, 0x405060), four = SolidPng(12, 8, 0x708090);
    RegisterResource("PICTURE", "late.png", one);
    RegisterResource("PICTURE", "late_2x.png", two);
    RegisterResource("PICTURE", "late_4x.png", four);
    TPicture p;
    p.LoadFromResource("late.png");
    const auto& larger = p.Bitmap()->Larger;
    ASSERT_EQ(larger.size(), 2u);
    EXPECT_FALSE(larger[0].Bitmap.Decoded());
    EXPECT_FALSE(larger[1].Bitmap.Decoded());
    EXPECT_EQ(PictureForScale(*p.Bitmap(), 1).Bitmap, p.Bitmap());
    EXPECT_FALSE(larger[0].Bitmap.Decoded());
    // 3x draws the 4x drawing, and decodes nothing on the way to it.
    TPicture copy;
    copy.Assign(p);
    const TPictureChoice at3 = PictureForScale(*copy.Bitmap(), 3);
    EXPECT_EQ(at3.Scale, 4);
    EXPECT_FALSE(larger[0].Bitmap.Decoded());
    EXPECT_TRUE(larger[1].Bitmap.Decoded());
    EXPECT_EQ(at3.Bitmap->Pixels, DecodePng(four, "late_4x.png").Pixels);
    EXPECT_EQ(PictureForScale(*p.Bitmap(), 4).Bitmap, at3.Bitmap);  // decoded once
    EXPECT_EQ(PictureForScale(*p.Bitmap(), 2).Bitmap->Pixels, DecodePng(two, "late_2x.png").Pixels);
}

// A drawing whose header is sound loads; a fault further in is thrown, naming
// the drawing, where it is first drawn, and again on each later try.
TEST(PictureDrawings, AFaultBeyondTheHeaderIsThrownWhereDrawn) {
    static const auto one = SolidPng(3, 2, 0), damaged = [] {
        auto b = SolidPng(6, 4, 0);
        b[45] ^= 1;  // in the pixels (IDAT), past the header's 33 bytes
        return b;
    }();
    RegisterResource("PICTURE", "dent.png", one);
    RegisterResource("PICTURE", "dent_2x.png", damaged);
    TPicture p;
    p.LoadFromResource("dent.png");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            PictureForScale(*p.Bitmap(), 2);
            ADD_FAILURE() << "a damaged drawing drawn";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()).rfind("dent_2x.png: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
