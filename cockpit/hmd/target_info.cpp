/*
 * Draws the target block by queuing keyed copies from two artworks: labels, digits and the damage
 * bar from one, target pictures and skill strips from the other. The data comes from the
 * aircraft's ttwRecord, which CTSDScale points at its own record. UpdateDevice leaves out the
 * parts whose value is missing or out of range. Picture chooses a cell by master mode through
 * Entry, while numbers go through Number to Digit. No target data is kept between calls apart from
 * the list of picture indices already reported.
 */
#include "cockpit/hmd/target_info.h"

#include <algorithm>

#include "app/report/message_report.h"
#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "cockpit/hmd/target_pictures.h"
#include "platform/video/surface.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/ttw_record.h"

namespace {

// The values index kKinds, so both must keep the same order.
enum Kind : int32_t { kAir, kGround, kSea };
struct PictureKind {
    int32_t lastIndex, fallbackIndex, firstEntry;
    const char* report;
};
constexpr PictureKind kKinds[] = {
    {hmd::kAirLast, hmd::kAirDefault, hmd::kAirFirst, "CTgtInfo: Air image index larger than array %d"},
    {hmd::kGroundLast, hmd::kGroundDefault, hmd::kGroundFirst, "CTgtInfo: Grd image index larger than array %d"},
    {hmd::kSeaLast, hmd::kSeaDefault, hmd::kSeaFirst, "CTgtInfo: Sea image index larger than array %d"},
};

constexpr int32_t kApproachPicture = 14;
// Added to the pilot skill to get the strip: skill 2 is strip 7 on side 1 and strip 3 otherwise.
constexpr int32_t kSkillFirstSide = 1, kSkillSecondSide = 5;

// Screen places, top-left corners.
constexpr int32_t kDamageX = 16, kDamageY = 315, kDamageRight = 106;
constexpr int32_t kPictureX = 15, kPictureY = 319, kSkillY = 377;
constexpr int32_t kPointXs[] = {15, 24, 33, 42, 51};
constexpr int32_t kPointY = 309;
constexpr int32_t kLabelY = 377, kDigitY = 379;
constexpr int32_t kAirspeedLabelX = 307;
constexpr int32_t kAirspeedXs[] = {346, 355, 364};
constexpr int32_t kDistanceLabelX = 136, kDistanceTensX = 175, kDistanceUnitsX = 184;
constexpr int32_t kElevationLabelX = 208;
constexpr int32_t kElevationXs[] = {247, 256, 265, 274, 283};
constexpr int32_t kRangeLabelX = 534, kRangeZeroX = 542, kRangeLabelY = 345;
// The TSD's range label by scale index: its first digit, and whether a 0 follows.
constexpr int32_t kRangeFirstDigit[] = {1, 2, 5, 1, 2, 4};
// The label is half the range CTSDScale uses, with the fraction dropped: index 0 (2.5 miles) shows
// 1, index 3 (20 miles) shows 1 and 0, read as 10.
constexpr bool kRangeTens[] = {false, false, false, true, true, true};

// A picture rectangle cut to the artwork it is copied from.
platform::Rect Within(const platform::Rect& r, const platform::Surface& surface) {
    // Left and top are kept. Entry 17 ends at 459, so on artwork 414 high it is cut to the 13 rows
    // from 401.
    return {r.left, r.top, std::min(r.right, surface.Width()), std::min(r.bottom, surface.Height())};
}

}  // namespace

CTgtInfo::CTgtInfo(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

void CTgtInfo::Digit(platform::Surface* art, int32_t x, int32_t y, int32_t digit, int32_t mode) const {
    hmd::QueueCopy(blits, art, x, y, hmd::kStatusDigit[digit], hmd::kKeyed, mode);
}

// Starts at the power of ten of the first place and works down. With five places, 250 gives 0, 0,
// 2, 5, 0, and drawing starts at the third place. Digits too high for the places are dropped. n
// must not be negative, or the remainder would give a negative digit index.
void CTgtInfo::Number(platform::Surface* art, int32_t n, const int32_t* xs, int32_t places, int32_t y,
                      int32_t mode) const {
    int32_t power = 1;
    for (int32_t i = 1; i < places; ++i) power *= 10;
    bool shown = false;
    for (int32_t i = 0; i < places; ++i, power /= 10) {
        const int32_t digit = n / power % 10;
        shown = shown || digit != 0 || i == places - 1;
        if (shown) Digit(art, xs[i], y, digit, mode);
    }
}

int32_t CTgtInfo::Entry(int32_t kind, int32_t index) {
    const PictureKind& k = kKinds[kind];
    if (index < 0) return k.fallbackIndex + k.firstEntry;
    if (index > k.lastIndex) {
        // The pair is remembered so that a bad index is not reported again on every call.
        if (std::find(reported.begin(), reported.end(), std::pair{kind, index}) == reported.end()) {
            reported.emplace_back(kind, index);
            MessageReport(k.report, index);
        }
        return k.fallbackIndex + k.firstEntry;
    }
    return index + k.firstEntry;
}

void CTgtInfo::Picture(platform::Surface* pictures, int32_t mode) {
    const TTWRecord& r = *plane->ttwRecord;
    int32_t entry = -1;
    int32_t skill = 0;
    switch (plane->masterMode) {
        case 1:
            entry = Entry(kAir, r.pictureIndex);
            // The default cell, entry 24, gets no skill strip.
            if (entry < hmd::kAirDefault) skill = r.pilotSkill + (r.side == 1 ? kSkillSecondSide : kSkillFirstSide);
            break;
        case 2:
            if (r.pictureIndex != kApproachPicture) entry = Entry(kGround, r.pictureIndex);
            break;
        case 0: entry = Entry(kGround, r.pictureIndex); break;
        case 3: entry = Entry(kSea, r.pictureIndex); break;
        default: break;
    }
    // Tested after the lookup, so a bad index is reported even without the picture artwork.
    if (!pictures) return;
    // The sign test must come first: HasPicture indexes its table unchecked, and -1 means no
    // picture was chosen.
    if (entry >= 0 && hmd::HasPicture(entry))
        hmd::QueueCopy(blits, pictures, kPictureX, kPictureY, Within(hmd::kPictureEntry[entry], *pictures),
                       hmd::kKeyed, mode);
    if (skill >= 1 && skill <= hmd::kSkillStrips)
        hmd::QueueCopy(blits, pictures, kPictureX, kSkillY, Within(hmd::kSkillStrip[skill], *pictures), hmd::kKeyed,
                       mode);
}

bool CTgtInfo::UpdateDevice(platform::Surface* art, platform::Surface* pictures, int32_t mode) {
    if (!plane || !plane->ttwRecord || !plane->cockpitView) return true;
    const TTWRecord& r = *plane->ttwRecord;
    if (r.damage >= 0.0f) {
        // One step per ten percent: 37 gives 3 steps, and the fill starts at 106 - 27 = 79, so the
        // bar grows leftwards.
        const int32_t k = std::clamp(hmd::Trunc(r.damage * 0.1), 0, hmd::kDamageSteps);
        hmd::QueueCopy(blits, art, kDamageX, kDamageY, hmd::kDamageFrame, hmd::kKeyed, mode);
        if (k > 0) hmd::QueueCopy(blits, art, kDamageRight - 9 * k, kDamageY, hmd::DamageFill(k), hmd::kKeyed, mode);
    }
    Picture(pictures, mode);

    // A scale index outside the table draws no label.
    if (const int32_t s = plane->tsdScaleIndex; s >= 0 && s < int32_t(std::size(kRangeFirstDigit))) {
        Digit(art, kRangeLabelX, kRangeLabelY, kRangeFirstDigit[s], mode);
        if (kRangeTens[s]) Digit(art, kRangeZeroX, kRangeLabelY, 0, mode);
    }
    if (r.pointValue > 0) Number(art, r.pointValue, kPointXs, int32_t(std::size(kPointXs)), kPointY, mode);
    if (const int32_t v = hmd::Trunc(r.airspeed); v > 0) {
        hmd::QueueCopy(blits, art, kAirspeedLabelX, kLabelY, hmd::kAirspeedLabel, hmd::kKeyed, mode);
        Number(art, v, kAirspeedXs, int32_t(std::size(kAirspeedXs)), kDigitY, mode);
    }
    if (r.distance >= 0.0f) {
        hmd::QueueCopy(blits, art, kDistanceLabelX, kLabelY, hmd::kDistanceLabel, hmd::kKeyed, mode);
        // Below a mile the units place holds the tenths, so 0.47 shows a 4 after the mark. From a
        // mile up only the last two digits of the miles are kept.
        if (r.distance < 1.0f) {
            hmd::QueueCopy(blits, art, kDistanceTensX, kDigitY, hmd::kBelowOneMile, hmd::kKeyed, mode);
            Digit(art, kDistanceUnitsX, kDigitY, std::clamp(hmd::Trunc(r.distance * 10.0), 0, 9), mode);
        } else {
            const int32_t miles = hmd::Trunc(r.distance) % 100;
            if (miles / 10 != 0) Digit(art, kDistanceTensX, kDigitY, miles / 10, mode);
            Digit(art, kDistanceUnitsX, kDigitY, miles % 10, mode);
        }
    }
    // Zero is drawn here, while airspeed and point value must be above zero.
    if (const int32_t e = hmd::Trunc(r.elevation); e >= 0) {
        hmd::QueueCopy(blits, art, kElevationLabelX, kLabelY, hmd::kElevationLabel, hmd::kKeyed, mode);
        Number(art, e, kElevationXs, int32_t(std::size(kElevationXs)), kDigitY, mode);
    }
    return true;
}
