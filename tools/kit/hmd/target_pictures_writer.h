#pragma once
// The helmet display's target pictures "Ovr_HMDOnlyTargets.BMP" (638 x 414, 8-bit, black
// transparent): every picture entry's cell holds a silhouette with the entry's label, and the
// eight pilot-skill strips show one to four bars in the side's colour. Cells shared by an air
// and a sea entry are labelled with both.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/bmp/bmp_writer.h"

// A silhouette as triangles in a unit square (x to the right, y down, both 0 to 1), drawn over
// the whole cell it is given to.
struct PictureSilhouette {
    int32_t entry = 0;
    std::vector<std::array<float, 6>> triangles;  // x0, y0, x1, y1, x2, y2
};

// The label an entry's cell shows: its kind and picture index ("A7", "S3", "G12").
std::string PictureLabel(int32_t entry);

// Entries without a silhouette of their own get their kind's plain outline.
BmpPicture TargetPicturesPicture(const std::vector<PictureSilhouette>& silhouettes);
bool BuildTargetPictures(const std::vector<PictureSilhouette>& silhouettes, std::vector<uint8_t>& bytes,
                         std::string& error);
