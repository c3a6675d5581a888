/*
 * Unpacks a zlib stream into memory, refusing output beyond the given limit. Inflate checks the
 * header, then decodes blocks until one is marked last: stored blocks are copied, the others go
 * through Codes with the fixed Huffman tables or with ones read by Dynamic. A single TBits carries
 * the read position through all of it, so each step must consume exactly its own bits. The output
 * doubles as the window for back references, and its checksum is verified at the end. Failures
 * throw TInflateError, and no partial output is returned.
 */
#include "forms/media/Inflate.h"

#include <array>
#include <cstdint>

namespace {

[[noreturn]] void Fail(const char* what) { throw TInflateError(what); }

class TBits {
public:
    explicit TBits(std::span<const unsigned char> in) : FIn(in) {}
    unsigned Get(int n) {  // n <= 24; deflate packs from the low bit up
        // Takes a byte only when needed, so fewer than 8 bits stay buffered between calls. Get(0)
        // reads nothing and returns 0.
        while (FCount < n) {
            if (FPos >= FIn.size()) Fail("deflate data truncated");
            FBuffer |= std::uint32_t(FIn[FPos++]) << FCount;
            FCount += 8;
        }
        const unsigned v = FBuffer & ((1u << n) - 1);
        FBuffer >>= n;
        FCount -= n;
        return v;
    }
    void AlignToByte() { FBuffer = 0; FCount = 0; }  // drops the partial byte only: whole bytes are never buffered ahead
    std::size_t Pos() const { return FPos; }
    void Skip(std::size_t n) { FPos += n; }
    std::span<const unsigned char> In() const { return FIn; }

private:
    std::span<const unsigned char> FIn;
    std::size_t FPos = 0;
    std::uint32_t FBuffer = 0;
    int FCount = 0;
};

// Canonical Huffman code by lengths, decoded bit by bit (the pictures are
// small; clarity beats speed here).
class THuffman {
public:
    // Length 0 marks a symbol without a code. For lengths {2, 1, 2} the symbols are sorted by
    // length into {1, 0, 2}, with codes 0, 10 and 11.
    void Build(const unsigned char* lengths, int n) {
        FCounts.fill(0);
        for (int i = 0; i < n; ++i) ++FCounts[lengths[i]];
        FCounts[0] = 0;
        int left = 1;
        for (int len = 1; len <= 15; ++len) {
            // Here left is the number of codes still free at this length. An incomplete code is
            // accepted; a bit pattern it leaves unused fails in Decode.
            left = left * 2 - FCounts[len];
            if (left < 0) Fail("over-subscribed Huffman code");
        }
        std::array<int, 16> offs{};
        for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + FCounts[len];
        FSymbols.assign(n, 0);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) FSymbols[offs[lengths[i]]++] = i;
    }
    int Decode(TBits& bits) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            // The first code of this length is first, and index is its place in FSymbols. In
            // Build's example, bits 1, 1 miss at length 1, then give code 3, first 2, index 1:
            // FSymbols[2], symbol 2.
            code |= int(bits.Get(1));
            const int count = FCounts[len];
            if (code - first < count) return FSymbols[std::size_t(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        Fail("bad Huffman code");
    }

private:
    std::array<int, 16> FCounts{};
    std::vector<int> FSymbols;
};

// Match lengths for symbols from 257 on. Symbol 265 has base 11 and one extra bit, so it means 11
// or 12.
constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work alike: code 4 has base 5 and one extra bit, so 5 or 6 bytes back.
constexpr std::array<int, 30> DistBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                          193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DistExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Put(std::vector<unsigned char>& out, unsigned char b, std::size_t limit) {
    if (out.size() >= limit) Fail("inflated data larger than expected");
    out.push_back(b);
}

void Codes(TBits& bits, const THuffman& lit, const THuffman& dist, std::vector<unsigned char>& out, std::size_t limit) {
    for (;;) {
        const int sym = lit.Decode(bits);
        if (sym < 256) {
            Put(out, static_cast<unsigned char>(sym), limit);
            continue;
        }
        if (sym == 256) return;
        const int li = sym - 257;
        // The fixed table also has codes for symbols 286 and 287, which have no entry in the
        // length tables.
        if (li >= 29) Fail("bad length code");
        const int len = LengthBase[li] + int(bits.Get(LengthExtra[li]));
        const int di = dist.Decode(bits);
        if (di >= 30) Fail("bad distance code");
        const std::size_t d = std::size_t(DistBase[di]) + bits.Get(DistExtra[di]);
        // References may reach back into earlier blocks, but not before the start of the output.
        if (d > out.size()) Fail("distance too far back");
        // Copied byte by byte because source and target may overlap: after "ab", distance 2 and
        // length 5 append "ababa".
        for (int i = 0; i < len; ++i) Put(out, out[out.size() - d], limit);
    }
}

void Dynamic(TBits& bits, THuffman& lit, THuffman& dist) {
    const int nlen = int(bits.Get(5)) + 257, ndist = int(bits.Get(5)) + 1, ncode = int(bits.Get(4)) + 4;
    if (nlen > 286 || ndist > 30) Fail("bad code counts");
    static constexpr std::array<int, 19> order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<unsigned char, 19> codeLengths{};
    for (int i = 0; i < ncode; ++i) codeLengths[std::size_t(order[std::size_t(i)])] = static_cast<unsigned char>(bits.Get(3));
    THuffman codes;
    codes.Build(codeLengths.data(), 19);
    std::array<unsigned char, 286 + 30> lengths{};
    // Literal and distance lengths form one sequence, so a repeat may cross from one table into
    // the other. Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, 18
    // writes 11 to 138.
    for (int i = 0; i < nlen + ndist;) {
        const int sym = codes.Decode(bits);
        int repeat = 0;
        unsigned char value = 0;
        if (sym < 16) {
            lengths[std::size_t(i++)] = static_cast<unsigned char>(sym);
            continue;
        }
        if (sym == 16) {
            if (i == 0) Fail("length repeat with nothing before it");
            value = lengths[std::size_t(i - 1)];
            repeat = 3 + int(bits.Get(2));
        } else if (sym == 17) {
            repeat = 3 + int(bits.Get(3));
        } else {
            repeat = 11 + int(bits.Get(7));
        }
        if (i + repeat > nlen + ndist) Fail("code lengths overrun");
        while (repeat--) lengths[std::size_t(i++)] = value;
    }
    // Without a code for 256, Codes could end only by failing.
    if (lengths[256] == 0) Fail("no end-of-block code");
    lit.Build(lengths.data(), nlen);
    dist.Build(lengths.data() + nlen, ndist);
}

}  // namespace

std::vector<unsigned char> Inflate(std::span<const unsigned char> zlib, std::size_t limit) {
    if (zlib.size() < 6) Fail("zlib stream truncated");
    const unsigned cmf = zlib[0], flg = zlib[1];
    // The bytes 0x78 0x9C pass: the low four bits are 8, the high four 7, and 0x789C is 31 * 996.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf << 8 | flg) % 31 != 0) Fail("bad zlib header");
    if (flg & 0x20) Fail("zlib preset dictionary");
    TBits bits(zlib.subspan(2));
    std::vector<unsigned char> out;
    bool last = false;
    while (!last) {
        last = bits.Get(1) != 0;
        const unsigned type = bits.Get(2);
        if (type == 0) {
            bits.AlignToByte();
            const auto in = bits.In();
            const std::size_t p = bits.Pos();
            // A stored block begins with its length and the complement, low bytes first: 05 00 FA
            // FF announces 5 bytes.
            if (in.size() - p < 4) Fail("deflate data truncated");
            const unsigned len = in[p] | unsigned(in[p + 1]) << 8, nlen = in[p + 2] | unsigned(in[p + 3]) << 8;
            if ((len ^ 0xFFFF) != nlen) Fail("bad stored block length");
            if (in.size() - p - 4 < len) Fail("deflate data truncated");
            for (unsigned i = 0; i < len; ++i) Put(out, in[p + 4 + i], limit);
            // The bytes were read past TBits, so its position must be moved over them before the
            // next block header.
            bits.Skip(4 + len);
        } else if (type == 1) {
            // Built once, on the first block that uses the fixed codes.
            static const auto fixed = [] {
                std::array<unsigned char, 288 + 30> l{};
                for (int i = 0; i < 288; ++i) l[std::size_t(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
                for (int i = 0; i < 30; ++i) l[std::size_t(288 + i)] = 5;
                std::array<THuffman, 2> h;
                h[0].Build(l.data(), 288);
                h[1].Build(l.data() + 288, 30);
                return h;
            }();
            Codes(bits, fixed[0], fixed[1], out, limit);
        } else if (type == 2) {
            THuffman lit, dist;
            Dynamic(bits, lit, dist);
            Codes(bits, lit, dist, out, limit);
        } else {
            Fail("bad deflate block type");
        }
    }
    bits.AlignToByte();
    const auto in = bits.In();
    const std::size_t p = bits.Pos();
    if (in.size() - p < 4) Fail("zlib checksum missing");
    // Adler-32, stored high byte first. Output of the single byte 97 gives a = b = 98, so
    // 0x00620062; empty output gives 1.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : out) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t stored = std::uint32_t(in[p]) << 24 | std::uint32_t(in[p + 1]) << 16 | std::uint32_t(in[p + 2]) << 8 | in[p + 3];
    if ((b << 16 | a) != stored) Fail("zlib checksum mismatch");
    return out;
}
