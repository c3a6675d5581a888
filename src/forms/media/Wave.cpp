#include "forms/media/Wave.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The tail shared by every "KSDATAFORMAT_SUBTYPE_*" identifier; the first two
// bytes carry the plain format tag.
constexpr unsigned char kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool Tag(const unsigned char* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

struct TFormat {
    int Channels = 0;
    int SampleRate = 0;
};

std::optional<TFormat> ParseFormat(std::span<const unsigned char> fmt) {
    if (fmt.size() < 16) return std::nullopt;
    const unsigned char* p = fmt.data();
    std::uint16_t tag = U16(p);
    const std::uint16_t channels = U16(p + 2);
    const std::uint32_t rate = U32(p + 4);
    const std::uint16_t blockAlign = U16(p + 12);
    const std::uint16_t bits = U16(p + 14);

    if (tag == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format identifier.
        if (fmt.size() < 40 || U16(p + 16) < 22) return std::nullopt;
        const unsigned char* sub = p + 24;
        if (std::memcmp(sub + 2, kSubtypeTail, sizeof kSubtypeTail) != 0) return std::nullopt;
        tag = U16(sub);
        const std::uint16_t validBits = U16(p + 18);
        if (validBits != 0 && validBits != 16) return std::nullopt;
    }

    if (tag != kFormatPcm || bits != 16) return std::nullopt;
    if (channels != 1 && channels != 2) return std::nullopt;
    if (rate < 8000 || rate > 192000) return std::nullopt;
    if (blockAlign != channels * 2) return std::nullopt;
    return TFormat{channels, int(rate)};
}

}  // namespace

std::optional<TWavePcm> ParseWave(std::span<const unsigned char> bytes) {
    if (bytes.size() < 12) return std::nullopt;
    const unsigned char* base = bytes.data();
    if (!Tag(base, "RIFF") || !Tag(base + 8, "WAVE")) return std::nullopt;

    // The RIFF size bounds the walk when it is honest; a size beyond the
    // buffer is clipped to the buffer, as with the data chunk.
    const std::uint64_t riffEnd = std::uint64_t(U32(base + 4)) + 8;
    const std::size_t end = std::size_t(std::min<std::uint64_t>(riffEnd, bytes.size()));
    if (end < 12) return std::nullopt;

    std::optional<TFormat> format;
    bool haveFmt = false;
    std::span<const unsigned char> data;
    bool haveData = false;

    std::size_t pos = 12;
    while (end - pos >= 8 && !(haveFmt && haveData)) {
        const unsigned char* header = base + pos;
        const std::uint32_t size = U32(header + 4);
        const std::size_t bodyAt = pos + 8;
        const std::size_t available = end - bodyAt;

        if (Tag(header, "data")) {
            if (!haveData) {
                // A writer that never went back to fix the size leaves it too
                // large: keep what is actually there.
                data = bytes.subspan(bodyAt, std::min<std::size_t>(size, available));
                haveData = true;
            }
        } else if (size > available) {
            // Any other chunk that runs past the end ends the walk.
            break;
        } else if (Tag(header, "fmt ")) {
            if (!haveFmt) {
                format = ParseFormat(bytes.subspan(bodyAt, size));
                if (!format) return std::nullopt;
                haveFmt = true;
            }
        }

        // Chunk bodies are padded to an even length.
        const std::uint64_t next = std::uint64_t(bodyAt) + size + (size & 1u);
        if (next >= end) break;
        pos = std::size_t(next);
    }

    if (!haveFmt || !haveData) return std::nullopt;

    TWavePcm pcm;
    pcm.SampleRate = format->SampleRate;
    pcm.Channels = format->Channels;
    pcm.BitsPerSample = 16;
    // Whole frames only: an odd trailing byte or half a stereo frame is dropped.
    const std::size_t frameBytes = std::size_t(pcm.Channels) * 2;
    const std::size_t count = data.size() / frameBytes * std::size_t(pcm.Channels);
    pcm.Samples.resize(count);
    const unsigned char* src = data.data();
    for (std::size_t i = 0; i < count; ++i) pcm.Samples[i] = std::int16_t(U16(src + 2 * i));
    return pcm;
}
