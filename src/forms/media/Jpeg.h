#pragma once
#include "forms/media/Bitmap.h"

#include <span>
#include <string>
#include <utility>

// Decodes a baseline JFIF picture. Throws EInvalidGraphic naming `name` when
// the bytes are truncated or corrupt; never ends the process.
TBitmapData DecodeJpeg(std::span<const unsigned char> bytes, const std::string& name);

// The width and height in a JPEG's frame header, without decoding it (nor
// touching the decoder). Throws EInvalidGraphic naming `name` when there is
// no frame header before the picture's data, or it is cut short or empty.
std::pair<int, int> JpegSize(std::span<const unsigned char> bytes, const std::string& name);
