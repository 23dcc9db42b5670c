#pragma once
// The helmet display's artwork "Ovr_HMD.BMP": every symbol drawn into the rectangle the display
// copies it from, on black (transparent). The readable form is an 8-bit picture in the display's
// colours; the encoded form (24 bits) gives each drawn pixel a colour that names its own place,
// (x mod 256, y mod 256) as the red-green and blue-green parts of a 565 pixel, so a test can
// tell from the screen which artwork pixel landed where.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/bmp/bmp_writer.h"

BmpPicture HmdArtworkPicture(bool encoded);
bool BuildHmdArtwork(bool encoded, std::vector<uint8_t>& bytes, std::string& error);

// The 565 value an encoded artwork pixel at (x, y) shows on a 16-bit surface.
uint16_t EncodedHmdPixel(int32_t x, int32_t y);
// The (x mod 256, y mod 256) that EncodedHmdPixel gave `value`.
void DecodeHmdPixel(uint16_t value, int32_t* x, int32_t* y);
