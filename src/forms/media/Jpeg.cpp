#include <cstddef>  // Bitmap.h uses size_t without including it

#include "forms/media/Jpeg.h"

#include "forms/Exception.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Larger pictures than this are refused before anything is allocated; the
// program's own pictures are a few hundred pixels wide.
constexpr std::uint64_t MaxPixels = 64ull * 1024 * 1024;
// Caps libjpeg's own working memory (whole-image coefficient buffers of
// progressive files), which the pixel limit alone does not bound.
constexpr long MaxDecoderMemory = 512l * 1024 * 1024;

// libjpeg's default error handler calls exit(); ours jumps back to the
// decoding step with the reason kept for the exception.
struct TErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Reason[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Reason);
    std::longjmp(err->Jump, 1);
}

// A truncated or damaged scan is only a warning to libjpeg, which then paints
// the rest grey. We would rather refuse the picture.
void EmitMessage(j_common_ptr cinfo, int msgLevel)
{
    if (msgLevel >= 0)
        return;  // trace messages
    switch (cinfo->err->msg_code) {
    case JWRN_JFIF_MAJOR:   // a newer JFIF revision decodes fine
    case JWRN_ADOBE_XFORM:  // libjpeg falls back to a sensible transform
    case JWRN_BOGUS_ICC:    // we do not use colour profiles
        cinfo->err->num_warnings++;
        return;
    default:
        ErrorExit(cinfo);
    }
}

// The steps below touch libjpeg between setjmp and a possible longjmp; their
// frames hold no C++ object with a destructor, so jumping over them is safe.

bool ReadHeader(jpeg_decompress_struct* cinfo, TErrorManager* err,
                const unsigned char* data, unsigned long size)
{
    if (setjmp(err->Jump))
        return false;
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    cinfo->out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// Rows are appended as they decode rather than allocated up front: a few
// bytes can claim a huge picture, and the claim is only found out when the
// scan runs dry. A vector growing here is fine, as nothing on this frame
// needs destroying.
bool ReadPixels(jpeg_decompress_struct* cinfo, TErrorManager* err, std::vector<std::uint32_t>* out)
{
    if (setjmp(err->Jump))
        return false;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3) {
        std::snprintf(err->Reason, sizeof err->Reason, "unexpected %d colour components",
                      cinfo->output_components);
        return false;
    }
    const JDIMENSION width = cinfo->output_width;
    // Freed with the decompressor, so an error jump cannot leak it.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                  JPOOL_IMAGE, width * 3, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, row, 1) != 1) {
            std::snprintf(err->Reason, sizeof err->Reason, "no scanline data");
            return false;
        }
        out->resize(out->size() + width);
        std::uint32_t* dst = out->data() + out->size() - width;
        const JSAMPLE* src = row[0];
        for (JDIMENSION x = 0; x < width; ++x, src += 3)
            dst[x] = 0xFF000000u | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) |
                     std::uint32_t(src[2]);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Destroys the decompressor on every way out, including bad_alloc.
struct TDecompressor {
    jpeg_decompress_struct Info{};
    TErrorManager Err{};

    TDecompressor()
    {
        Info.err = jpeg_std_error(&Err.Pub);
        Err.Pub.error_exit = ErrorExit;
        Err.Pub.emit_message = EmitMessage;
        jpeg_create_decompress(&Info);
        Info.mem->max_memory_to_use = MaxDecoderMemory;
    }
    ~TDecompressor() { jpeg_destroy_decompress(&Info); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;
};

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw EInvalidGraphic(name + ": " + reason);
}

}  // namespace

TBitmapData DecodeJpeg(std::span<const unsigned char> bytes, const std::string& name)
{
    if (bytes.empty())
        Fail(name, "empty JPEG data");
    if (bytes.size() > 0xFFFFFFFFu)
        Fail(name, "JPEG data too large");

    TDecompressor dec;
    if (!ReadHeader(&dec.Info, &dec.Err, bytes.data(), static_cast<unsigned long>(bytes.size())))
        Fail(name, dec.Err.Reason);

    const std::uint64_t width = dec.Info.output_width;
    const std::uint64_t height = dec.Info.output_height;
    if (width == 0 || height == 0)
        Fail(name, "empty JPEG picture");
    if (width * height > MaxPixels)
        Fail(name, "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");

    TBitmapData bmp;
    bmp.Width = int(width);
    bmp.Height = int(height);
    if (!ReadPixels(&dec.Info, &dec.Err, &bmp.Pixels))
        Fail(name, dec.Err.Reason);
    return bmp;
}

std::pair<int, int> JpegSize(std::span<const unsigned char> bytes, const std::string& name)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        Fail(name, "not a JPEG picture");
    // Segments after the start marker, each with its length, up to the
    // frame header (SOF0 to SOF15 but for DHT, JPG and DAC).
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            Fail(name, "corrupt JPEG header");
        const unsigned marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2)
            Fail(name, "corrupt JPEG header");
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 8 || at + 9 > bytes.size())
                Fail(name, "truncated JPEG header");
            const std::uint64_t height = std::uint64_t(bytes[at + 5]) << 8 | bytes[at + 6];
            const std::uint64_t width = std::uint64_t(bytes[at + 7]) << 8 | bytes[at + 8];
            if (width == 0 || height == 0)
                Fail(name, "empty JPEG picture");
            if (width * height > MaxPixels)
                Fail(name, "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
            return {int(width), int(height)};
        }
        at += 2 + length;
    }
    Fail(name, "no JPEG frame header");
}
