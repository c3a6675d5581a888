/*
 * Gives two system colours fixed RGB values; others lose their top byte.
 */
#include "forms/Types.h"

TColor ColorToRGB(TColor color) {
    switch (color) {
    case clBtnFace: return RGBToColor(240, 240, 240);
    case clWindowText: return clBlack;
    default: return color & 0x00FFFFFF;
    }
}
