#pragma once
#include "forms/media/Bitmap.h"

#include <span>
#include <string>

// Decodes a non-interlaced PNG of 8 bits a channel (grey, RGB, grey with
// alpha, RGBA) or of a palette (1 to 8 bits, with or without tRNS). Throws
// EInvalidGraphic naming `name` when the bytes are truncated, corrupt
// (chunk or zlib checksums included) or of a kind it does not read.
TBitmapData DecodePng(std::span<const unsigned char> bytes, const std::string& name);
