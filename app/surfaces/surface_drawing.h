#pragma once
#include <cstdint>

#include "platform/video/surface.h"

// Text, fast blits and colour keys on surfaces, for the 2-D parts of the game.

// Draws one line of code-page-1251 text in "Courier New" of the given height, width and
// weight, in (red, green, blue) on a transparent background, at the rectangle's top: from
// `left` with the left flag, else centred between left and right; clipped to the rectangle.
// 1, or 0 when the surface gives no drawing context (or no font can be made).
int SurfaceDrawText(platform::Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const char* text, int32_t fontHeight, int32_t fontWidth, int32_t fontWeight, int red, int green,
                    int blue, int leftFlag);

// A fast blit without colour key, issued again at once while the destination is still drawing.
platform::VideoResult BltFastRetry(platform::Surface* source, platform::Surface* destination, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom, int32_t x, int32_t y);

// The surface's pixel value for a colour; kColorInvalid reads the top-left pixel as it is.
// kColorInvalid when the surface cannot be locked.
uint32_t SurfaceColorMatch(platform::Surface* surface, platform::ColorRef color);

// Makes the matching pixel value of the colour the surface's source colour key.
platform::VideoResult SetSurfaceColorKey(platform::Surface* surface, platform::ColorRef color);
