#pragma once
// Where the target pictures lie in the artwork "Ovr_HMDOnlyTargets.BMP" (638 x 414, black
// transparent): one 90 x 58 cell per entry and the eight pilot-skill strips. Air pictures are
// entries 0 to 24 (picture index a is entry a), sea pictures 16 to 48 (index s is entry s + 16),
// ground pictures 25 to 41 (index g is entry g + 25), so kinds share cells where the ranges
// meet. The target information block copies these and the data kit draws them.
#include <cstdint>

#include "platform/base/geometry.h"

namespace hmd {

inline constexpr int32_t kPicturesWidth = 638, kPicturesHeight = 414;

inline constexpr int32_t kPictureEntries = 49;
inline constexpr int32_t kAirFirst = 0, kAirLast = 24, kAirDefault = 24;
inline constexpr int32_t kSeaFirst = 16, kSeaLast = 31, kSeaDefault = 32;  // last and default are indices
inline constexpr int32_t kGroundFirst = 25, kGroundLast = 16, kGroundDefault = 0;

// An empty rectangle: the entry has no picture (entries 39 to 41).
inline constexpr platform::Rect kPictureEntry[kPictureEntries] = {
    {183, 1, 272, 59},    {92, 1, 181, 59},     {1, 1, 90, 59},       {1, 60, 90, 118},     {365, 1, 454, 59},
    {274, 1, 363, 59},    {92, 60, 181, 118},   {456, 1, 545, 59},    {547, 1, 636, 58},    {547, 60, 636, 118},
    {92, 119, 181, 177},  {274, 60, 363, 118},  {183, 60, 272, 118},  {456, 60, 545, 118},  {1, 119, 90, 177},
    {365, 60, 454, 118},  {547, 60, 636, 117},  {185, 401, 274, 459}, {183, 119, 272, 177}, {274, 119, 363, 177},
    {365, 119, 454, 177}, {456, 119, 545, 177}, {547, 119, 636, 177}, {274, 178, 363, 236}, {183, 355, 273, 413},
    {183, 355, 273, 413}, {1, 237, 91, 295},    {92, 237, 182, 295},  {183, 237, 273, 295}, {274, 237, 364, 295},
    {365, 237, 455, 295}, {456, 237, 546, 295}, {547, 237, 637, 295}, {1, 296, 91, 354},    {92, 296, 182, 354},
    {547, 296, 637, 354}, {183, 296, 273, 354}, {1, 355, 91, 413},    {456, 296, 546, 354}, {},
    {},                   {},                   {365, 296, 455, 354}, {92, 355, 182, 413},  {274, 296, 364, 354},
    {365, 296, 455, 354}, {92, 355, 182, 413},  {274, 296, 364, 354}, {183, 355, 273, 413}};

constexpr bool HasPicture(int32_t entry) {
    const platform::Rect& r = kPictureEntry[entry];
    return r.right > r.left && r.bottom > r.top;
}

// Pilot-skill strips 1 to 8 (106 x 7): 1 to 4 for side 0, 5 to 8 for side 1.
inline constexpr int32_t kSkillStrips = 8;
inline constexpr platform::Rect kSkillStrip[kSkillStrips + 1] = {
    {},
    {365, 205, 471, 212},
    {365, 196, 471, 203},
    {365, 187, 471, 194},
    {365, 178, 471, 185},
    {472, 205, 578, 212},
    {472, 196, 578, 203},
    {472, 187, 578, 194},
    {472, 178, 578, 185}};

}  // namespace hmd
