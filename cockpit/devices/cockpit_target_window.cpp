// The panel's target window: the designated target's picture, distance, elevation, airspeed,
// damage, pilot skill and point value, and the landing dot.
#include <algorithm>
#include <cmath>

#include "app/kernel/airbase_record.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/devices/cockpit_digits.h"
#include "platform/video/surface.h"
#include "sim/aircraft/approach_record.h"
#include "sim/aircraft/plane_object.h"

using platform::Point;
using platform::Rect;

namespace {

constexpr const char* kImageFailure = BLIT_FAILURE("TTW image");

}  // namespace

// Copies the picture for the current master mode into the target-image box, taking it from the
// panel artwork in modes 0 and 3 and from the target-image bitmap in mode 1.
bool CCockpitDevice::TargetImage(Frame& f) {
    const int32_t index = record_.pictureIndex;
    const int32_t mode = plane_->masterMode;
    const CockpitLayout& l = layout_;
    // An index outside the panel table shows image 0, but Copy is still given the record's own
    // index as the state, the value TargetWindow compares with last.
    auto panel = [&](int32_t i) {
        const Rect& r = (i >= 0 && i < kPanelTargetImages) ? l.panelImages[i] : l.panelImages[0];
        return Copy(f, targetImage_, index, f.artwork, r, l.targetImage, kImageFailure);
    };
    if (index == -1) return panel(0);
    if (mode == 0 || (mode == 2 && !plane_->approachRecord)) return panel(index);
    if (mode == 3) {
        // Boat indices start at kFirstBoatIndex, so that value maps to entry 0 of boatImages;
        // lower ones come out negative and fall back to panel image 0.
        const int32_t boat = index - kFirstBoatIndex;
        if (boat < 0 || boat >= kBoatImages) return panel(0);
        return Copy(f, targetImage_, index, f.artwork, l.boatImages[boat], l.targetImage,
                    BLIT_FAILURE("TTW image (boat)"));
    }
    if (mode == 1) {
        // One entry of the air table lies below the target-image bitmap; it shows as no target
        // rather than failing every frame.
        if (index < 0 || index >= kAirTargetImages || !Inside(l.airImages[index], *targetImages_)) return panel(0);
        return Copy(f, targetImage_, index, targetImages_.get(), l.airImages[index], l.targetImage, kImageFailure);
    }
    // Reached in mode 2 with an approach record, where LandingDot draws the picture itself.
    // Storing the index without a copy keeps TargetWindow from calling again every frame.
    targetImage_.last = index;
    return true;
}

// Needs a non-null approachRecord, which TargetWindow tests before the call.
bool CCockpitDevice::LandingDot(Frame& f) {
    const CockpitLayout& l = layout_;
    // The landing picture is redrawn under the dot to clear the last one.
    const int32_t index = record_.pictureIndex;
    const Rect& picture = (index >= 0 && index < kPanelTargetImages) ? l.panelImages[index] : l.panelImages[0];
    if (!Copy(f, targetImage_, index, f.artwork, picture, l.targetImage, kImageFailure)) return false;
    const AirbaseRecord* base = plane_->approachRecord->airbase;
    // The dot is placed only while the aircraft's x is below the reference point's; level with it
    // or past it, the freshly copied picture stays without a dot.
    if (!base || !(plane_->position.x < base->refPoint[0])) return true;
    // The dot moves left with distance, about 28 pixels at a distance of 2, and up by about 4
    // pixels plus the fixed 1 when the reference point's z exceeds the aircraft's by 1000. Both
    // coordinates are clamped so that the dot stays within its limits.
    const Point at{std::clamp(l.dotCentre.x - Whole(14.231806f * record_.distance), l.dotXMin, l.dotXMax),
                   std::clamp(l.dotCentre.y - Whole(0.0043383948f * (base->refPoint[2] - plane_->position.z)) - 1,
                              l.dotYMin, l.dotYMax)};
    return Put(dot_, f.overlay, f.artwork, l.dotImage, at, BLIT_FAILURE("OwnshipLanding Dot"));
}

// Draws the fields in a fixed order and returns false at the first failed copy, leaving the later
// fields for another frame. The landing dot comes last.
bool CCockpitDevice::TargetWindow(Frame& f) {
    const CPlaneObject& p = *plane_;
    const CockpitLayout& l = layout_;
    const int32_t mode = p.masterMode;
    // The same index can mean another picture in another mode, so a change here must force a
    // redraw. The value -999 differs from -1, which is a real index meaning no target.
    if (mode != lastMasterMode_ || p.tsdScaleIndex != lastScale_ || p.sideFilter != lastFilter_)
        targetImage_.last = -999;
    lastMasterMode_ = mode, lastScale_ = p.tsdScaleIndex, lastFilter_ = p.sideFilter;
    if (record_.pictureIndex != targetImage_.last && !TargetImage(f)) return false;

    // Distance: tenths with a decimal point below one mile in air-to-air, else whole miles.
    static const char* const dist[2] = {BLIT_FAILURE("TTW Dist 10's"), BLIT_FAILURE("TTW Dist 1's")};
    const float d = record_.distance;
    int32_t digits[5];
    const bool tenths = mode == 1 && d >= 0.0f && d < 1.0f;
    // The old point is erased before the digits are drawn, because its 3 by 3 patch of background
    // touches the ones digit's cell and would otherwise damage a new digit.
    if (!tenths && decimalShown_) {
        const Point at = l.distDecimal.at;
        if (!Put(decimal_, f.overlay, f.artwork, {at.x, at.y, at.x + 3, at.y + 3}, at,
                 BLIT_FAILURE("cleanup Dist decimal")))
            return false;
        decimalShown_ = 0;
    }
    // A negative distance blanks both digits. From one mile up, or outside mode 1, the value is
    // rounded to the nearest mile: 12.4 gives 12 and 12.5 gives 13.
    if (d < 0.0f) {
        digits[0] = digits[1] = kDigitBlank;
    } else if (tenths) {
        digits[0] = kDigitBlank;
        digits[1] = Whole(10.0f * d);
    } else {
        SplitDigits(Whole(std::floor(d + 0.5f)), 2, digits);
    }
    // Kept from before Digits runs, so that the test below can tell whether the ones digit was
    // redrawn over the point.
    const int32_t onesBefore = dist_[1].last;
    if (!Digits(f, dist_, 2, digits, kStripDistance, l.distDigits, dist)) return false;
    // The point touches the ones digit's cell: it goes on after the digit, again when the digit changed.
    if (tenths && (!decimalShown_ || dist_[1].last != onesBefore)) {
        if (!Put(decimal_, f.overlay, f.artwork, l.distDecimal.states[0], l.distDecimal.at,
                 BLIT_FAILURE("TTW Dist decimal")))
            return false;
        decimalShown_ = 1;
    }

    static const char* const elev[5] = {BLIT_FAILURE("TTW Elev 10000's"), BLIT_FAILURE("TTW Elev 1000's"),
                                        BLIT_FAILURE("TTW Elev 100's"), BLIT_FAILURE("TTW Elev 10's"),
                                        BLIT_FAILURE("TTW Elev 1's")};
    // A negative reading is passed on as -1, while an elevation of 0 stays a number. The point
    // value further down differs: there 0 also becomes -1.
    SplitDigits(record_.elevation < 0.0f ? -1 : Whole(record_.elevation), 5, digits);
    if (!Digits(f, elev_, 5, digits, kStripElevation, l.elevDigits, elev)) return false;

    if (mode == 1) {
        static const char* const speed[3] = {BLIT_FAILURE("TTW Airspeed 100's"), BLIT_FAILURE("TTW Airspeed 10's"),
                                             BLIT_FAILURE("TTW Airspeed 1's")};
        SplitDigits(record_.airspeed < 0.0f ? -1 : Whole(record_.airspeed), 3, digits);
        if (!Digits(f, airspeed_, 3, digits, kStripAirspeed, l.airspeedDigits, speed)) return false;
    }

    // State 11 is for a negative damage value and for mode 2; otherwise a damage of 40 gives 4.
    const int32_t damage = (record_.damage < 0.0f || mode == 2) ? 11 : Clamp10(Whole(0.1f * record_.damage));
    if (!DamageBar(f, targetDamage_, damage, l.targetDamagePoints, BLIT_FAILURE("Green DamageBar"),
                   BLIT_FAILURE("DamageBar")))
        return false;

    const int32_t skill = record_.pilotSkill;
    // State 0 is no skill, 1 to 4 are skills 0 to 3, and 5 to 8 the same skills for side 1. Skill
    // 2 gives 7 on side 1 and 3 on another side.
    const int32_t skillState = (skill < 0 || skill > 3) ? 0 : (record_.side == 1 ? skill + 5 : skill + 1);
    if (skillState != pilotSkill_.last &&
        !Copy(f, pilotSkill_, skillState, skillState == 0 ? f.artwork : targetImages_.get(),
              l.pilotSkill.states[skillState], l.pilotSkill.at, BLIT_FAILURE("PilotSkill")))
        return false;

    static const char* const points[5] = {BLIT_FAILURE("10000's PointValue"), BLIT_FAILURE("1000's PointValue"),
                                          BLIT_FAILURE("100's PointValue"), BLIT_FAILURE("10's PointValue"),
                                          BLIT_FAILURE("1's PointValue")};
    SplitDigits(record_.pointValue < 1 ? -1 : record_.pointValue, 5, digits);
    if (!Digits(f, points_, 5, digits, kStripMain, l.pointDigits, points)) return false;

    // Runs after the picture test above and only on the one-second flag, so the dot moves once a
    // second.
    if (mode == 2 && p.approachRecord && f.oneSecond) return LandingDot(f);
    return true;
}
