#pragma once
// The com-panel and map views' artwork: the panel body at rest where the com panel draws, and
// below its 400 rows the lamp, mark and background images and the text and name work areas.
#include <string>

#include "platform/video/bmp_image.h"
#include "platform/video/text.h"

// Rows of the com-panel view's artwork (its text work area ends on row 780) and the map view's.
inline constexpr int32_t kComPanelArtRows = 781, kMapViewArtRows = 640;

void DrawComPanelArt(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font,
                     const std::string& family);
void DrawMapViewArt(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font,
                    const std::string& family);
