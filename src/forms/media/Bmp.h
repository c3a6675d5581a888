#pragma once
#include "forms/media/Bitmap.h"

#include <span>
#include <string>

// Decodes a Windows bitmap (BITMAPINFOHEADER; 16 bits per pixel with 5-5-5
// or bit-field masks, and 24/32 bits). Throws EInvalidGraphic naming `name`
// when the bytes are truncated or corrupt.
TBitmapData DecodeBmp(std::span<const unsigned char> bytes, const std::string& name);
