#pragma once
// A picture the data kit drew, as the bytes of a 24-bit BMP file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/bmp_image.h"
#include "tools/kit/bmp/bmp_writer.h"

inline bool BitmapBmp(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error) {
    BmpPicture picture;
    picture.width = bitmap.Width();
    picture.height = bitmap.Height();
    picture.bitCount = 24;
    picture.pixels = bitmap.Pixels();
    return BuildBmp(picture, bytes, error);
}
