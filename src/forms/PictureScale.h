#pragma once
// Which drawing of a picture a backend draws at a device scale.
#include "forms/media/Bitmap.h"

struct TPictureChoice {
    const TBitmapData* Bitmap;
    int Scale;  // Bitmap is Scale times the picture's layout size
};

// The drawing made for the smallest scale at or above `deviceScale` (scaled
// down to it where it lies between two), the largest one above them all
// (scaled up), and at scale 1 or below the picture itself.
TPictureChoice PictureForScale(const TBitmapData& picture, double deviceScale);
