#pragma once
// The radar's and the situation map's pictures: the three radar mask bitmaps, the map tiles of
// every scale and the two landing maps drawn top-down from the sample theatre and its airfields,
// and the map frame and designate circle that the panels with a situation map carry.
#include <string>
#include <vector>

#include "platform/video/bmp_image.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"

// Adds the masks, tiles and landing maps to the artwork archive's members; false after a message.
bool BuildScopeArtwork(const DataKitContext& context, std::vector<HrkMember>& out);
// Draws the map frame and the designate circle into a panel's image sheet.
void DrawTsdFrameArt(platform::Bitmap& b);
// Adds a drawn picture as the member of the base name of `name`; false after a message.
bool AddPicture(std::vector<HrkMember>& out, const std::string& name, const platform::Bitmap& b);
// A drawn picture as BMP bytes: 8 bits with a colour table when it has few colours, else 24.
bool CompactBmp(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error);
