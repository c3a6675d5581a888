#pragma once
#include "forms/media/Bitmap.h"

#include <span>
#include <string>

// Decodes a baseline JFIF picture. Throws EInvalidGraphic naming `name` when
// the bytes are truncated or corrupt; never ends the process.
TBitmapData DecodeJpeg(std::span<const unsigned char> bytes, const std::string& name);
