#pragma once
// Drawing the menu artwork: fills, frames and text into bitmaps, and the 8-bit palette that the
// pictures are stored with.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontend/pages/page_layout.h"
#include "platform/video/bmp_image.h"
#include "platform/video/text.h"

namespace menu_art {

inline constexpr uint32_t kKeyColour = 0xFF00F7;  // the colour key of the menus' sprites
inline constexpr int32_t kWidth = 640;

struct Fonts {
    std::unique_ptr<platform::Font> title, label, small, tiny;
};

void Fill(platform::Bitmap& b, const ArtRect& r, uint32_t rgb);
// A one-pixel rim inside the rectangle.
void Frame(platform::Bitmap& b, const ArtRect& r, uint32_t rgb);
// UTF-8 text centred in a rectangle, clipped to it.
void Text(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
          uint32_t rgb);
// One line of UTF-8 text from the left of a rectangle, centred in its height.
void LeftText(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
              uint32_t rgb);
// Text lines from the top-left of a rectangle.
void Lines(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r,
           std::initializer_list<std::string> lines, uint32_t rgb);
// The picture as an 8-bit BMP in the menus' palette; only the key colour itself is keyed.
bool Palettised(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace menu_art
