#pragma once
// The instrument panel's artwork: the state images the panel device copies from below row 400 of
// a forward panel, the resting instruments in the panel body where those images land, and the
// target-image bitmap with the aircraft pictures and the pilot-skill bars.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/bmp_image.h"

// Rows of a panel that carries the device's state images: the 400 shown, then the image sheet.
inline constexpr int32_t kCockpitArtRows = 710;

// Draws the resting instruments of layout mode 0 or 1 into the body and the state images into
// the sheet of a 640 x kCockpitArtRows panel; false after a message in `error`.
bool DrawCockpitPanelArt(platform::Bitmap& b, int32_t layoutMode, std::string& error);

// The target-image bitmap (kTargetImagesName) as BMP bytes; false after a message in `error`.
bool AirTargetImages(std::vector<uint8_t>& bytes, std::string& error);
