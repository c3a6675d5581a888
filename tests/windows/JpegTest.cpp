// The static libjpeg for Windows decodes the program's own picture, and its
// error path, a longjmp out of the library's frames, works under Windows'
// unwinding as the framework's decoder needs it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

static_assert(JPEG_LIB_VERSION == 62, "the Linux build uses the libjpeg 6b API (libjpeg62-turbo)");

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char reason[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->reason);
    std::longjmp(err->jump, 1);
}

// A damaged scan is only a warning to libjpeg; the program refuses it.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ErrorExit(cinfo);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Nothing with a destructor lives in this frame or the library's, so the
// jump skips no cleanup.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, std::span<const unsigned char> bytes,
                Picture* out)
{
    if (setjmp(err->jump))
        return false;
    jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(cinfo, TRUE);
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->width = int(cinfo->output_width);
    out->height = int(cinfo->output_height);
    out->rgb.resize(std::size_t(out->width) * out->height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->rgb.data() + std::size_t(cinfo->output_scanline) * out->width * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Empty on success, else libjpeg's reason.
std::string Decode(std::span<const unsigned char> bytes, Picture* out)
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    jpeg_create_decompress(&cinfo);
    const bool ok = DecodeInto(&cinfo, &err, bytes, out);
    jpeg_destroy_decompress(&cinfo);
    return ok ? std::string() : std::string(err.reason);
}

std::span<const unsigned char> TitleBytes()
{
    HRSRC res = FindResourceA(nullptr, "TITLE", MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!res)
        return {};
    auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, res)));
    return {data, SizeofResource(nullptr, res)};
}

TEST(WindowsJpeg, DecodesTheTitlePicture)
{
    const auto bytes = TitleBytes();
    ASSERT_FALSE(bytes.empty()) << "no TITLE resource";
    Picture pic;
    ASSERT_EQ(Decode(bytes, &pic), "");
    EXPECT_EQ(pic.width, 373);
    EXPECT_EQ(pic.height, 26);
    // The corner is the window colour (247, 247, 239), up to JPEG's error;
    // somewhere lies the dark navy text.
    EXPECT_NEAR(pic.rgb[0], 247, 3);
    EXPECT_NEAR(pic.rgb[1], 247, 3);
    EXPECT_NEAR(pic.rgb[2], 239, 3);
    unsigned char darkest = 255;
    for (std::size_t i = 0; i < pic.rgb.size(); i += 3)
        darkest = std::min(darkest, pic.rgb[i]);
    EXPECT_LT(darkest, 60);
}

TEST(WindowsJpeg, RefusesDamagedDataThroughItsErrorJump)
{
    const auto bytes = TitleBytes();
    ASSERT_FALSE(bytes.empty());
    const std::vector<unsigned char> notJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const struct {
        const char* what;
        std::span<const unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"no JPEG marker", notJpeg, "Not a JPEG file"},                  // an error
        {"truncated scan", bytes.first(bytes.size() / 2), "Premature end"},  // a warning
    };
    for (const auto& c : cases) {
        Picture pic;
        EXPECT_NE(Decode(c.bytes, &pic).find(c.reason), std::string::npos) << c.what;
    }
}

}  // namespace
