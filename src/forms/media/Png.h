#pragma once
#include "forms/media/Bitmap.h"

#include <span>
#include <string>
#include <utility>

// Decodes a non-interlaced PNG of 8 bits a channel (grey, RGB, grey with
// alpha, RGBA) or of a palette (1 to 8 bits, with or without tRNS). Throws
// EInvalidGraphic naming `name` when the bytes are truncated, corrupt
// (chunk or zlib checksums included) or of a kind it does not read.
TBitmapData DecodePng(std::span<const unsigned char> bytes, const std::string& name);

// The width and height in a PNG's header (IHDR, its checksum checked),
// without decoding it. Throws EInvalidGraphic naming `name` as DecodePng does.
std::pair<int, int> PngSize(std::span<const unsigned char> bytes, const std::string& name);
