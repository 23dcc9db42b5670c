#pragma once
#include <cstdint>
#include <memory>

#include "platform/video/bmp_image.h"
#include "platform/video/display_device.h"

class HarrikFile;

// Loads the BMP member named by the part of `fileName` after its last '\' from the archive into
// a new off-screen surface in system memory of the picture's size (width and height are not
// used). Null, after a report, when the member is missing, unreadable or not a picture the
// loader draws (uncompressed 1, 4, 8 or 24 bits, bottom-up or top-down); null at once without
// an archive.
std::shared_ptr<platform::Surface> LoadBitmapSurface(platform::DisplayDevice* display, const char* fileName,
                                                     int32_t width, int32_t height, HarrikFile* archive);

// Loads a bitmap resource of the program, or else (also when the resource does not decode) the
// BMP file that the name gives as a game path, at width x height (0 keeps the picture's size)
// into a new off-screen surface in system memory; null on failure.
std::shared_ptr<platform::Surface> LoadBitmapImageSurface(platform::DisplayDevice* display, const char* name,
                                                          int32_t width, int32_t height);

// Stretches (x, y, width, height) of the bitmap (0 = the bitmap's own size) onto the whole
// surface. The drawing-context result (0 on success), or kErrGeneric without bitmap or surface.
platform::VideoResult CopyBitmapToSurface(platform::Surface* surface, const platform::Bitmap* bitmap, int32_t x,
                                          int32_t y, int32_t width, int32_t height);
