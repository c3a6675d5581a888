#pragma once
#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

// A zlib stream (RFC 1950 around RFC 1951's deflate), unpacked in full.
// `limit` bounds the output, so a small stream cannot ask for gigabytes.
// Throws TInflateError saying what is wrong with the stream.
struct TInflateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
std::vector<unsigned char> Inflate(std::span<const unsigned char> zlib, std::size_t limit);
