#pragma once
// Where the instrument panel's state images come from in the panel artwork (or the target-image
// bitmap) and where they go on the overlay surface, for the two panel layouts: layout 0 places
// the readouts in the lower part of the panel, layout 1 in the upper part with the indicator page.
#include <cstdint>

#include "platform/base/geometry.h"

template <int32_t N>
struct CockpitIndicator {
    platform::Point at{};
    platform::Rect states[N]{};
};

struct CockpitBar {
    platform::Rect levels[11]{};
    platform::Rect background{};
    platform::Point base{};
};

enum CockpitStrip : int32_t { kStripMain, kStripAirspeed, kStripElevation, kStripDistance, kStrips };
inline constexpr int32_t kDigitBlank = 10;
inline constexpr int32_t kPanelTargetImages = 15;
inline constexpr int32_t kAirTargetImages = 24;
inline constexpr int32_t kBoatImages = 6;
inline constexpr int32_t kFirstBoatIndex = 26;
// The target-image bitmap the air-to-air pictures and pilot-skill bars come from.
inline constexpr const char* kTargetImagesName = "RealTimeArtwork\\CockpitViews\\AllCockpits\\Ovr_AirToAirTargets.bmp";

struct CockpitLayout {
    bool set = false;
    bool indicatorPage = false;  // layout 1 only: the indicator page and the own damage bar

    // Top row.
    CockpitIndicator<6> tsdScale;
    CockpitIndicator<3> sideFilter;
    CockpitIndicator<4> masterMode;
    CockpitIndicator<2> altElev[2];

    // Indicator page.
    platform::Point planeType{};
    CockpitIndicator<2> leftFlap, rightFlap, speedBrake, autoPilot, emg, noseGear, leftGear, rightGear, fad;
    CockpitIndicator<3> fadPosition;
    CockpitIndicator<11> leftWingType, rightWingType;
    CockpitIndicator<4> ctrType;
    CockpitIndicator<2> ext, gun;
    CockpitIndicator<4> wingLabel;
    CockpitIndicator<2> ctrLabel;
    platform::Point ctrWpnDigits[2]{}, leftWpnDigits[2]{}, rightWpnDigits[2]{};  // tens, ones

    // Digit strips, digits 0 to 9 and blank.
    platform::Rect strips[kStrips][11]{};

    // Engine page.
    platform::Point rpmDigits[3]{}, ttbDigits[2]{}, pfrDigits[2]{}, boostDigits[3]{};
    CockpitBar pfrBar, ttbBar, rpmBar;

    // Damage bars: rectangle and point of each level 0 to 11.
    platform::Rect damageRects[12]{};
    platform::Point targetDamagePoints[12]{};
    platform::Point ownDamagePoints[12]{};

    // Target window.
    platform::Point targetImage{};
    platform::Rect panelImages[kPanelTargetImages]{};
    platform::Rect airImages[kAirTargetImages]{};  // in the target-image bitmap
    platform::Rect boatImages[kBoatImages]{};
    CockpitIndicator<9> pilotSkill;  // state 0 from the panel, 1 to 8 from the target-image bitmap
    CockpitIndicator<1> distDecimal;
    platform::Point distDigits[2]{}, elevDigits[5]{}, airspeedDigits[3]{}, pointDigits[5]{};
    platform::Rect dotImage{};
    platform::Point dotCentre{};
    int32_t dotXMin = 0, dotXMax = 0, dotYMin = 0, dotYMax = 0;

    // Chat: A the send line and C the receive lines on the panel, B and D their scratch areas.
    platform::Rect chat[4]{};
};

// Whether r lies inside a picture of the given size, as every copy source must.
template <typename Picture>
bool Inside(const platform::Rect& r, const Picture& p) {
    return r.left >= 0 && r.top >= 0 && r.right <= p.Width() && r.bottom <= p.Height() && !r.Empty();
}

// The panel image of each cockpit type in the indicator page.
platform::Rect PlaneTypeImage(int32_t cockpitType);

void SetLayoutMode0(CockpitLayout& layout);
void SetLayoutMode1(CockpitLayout& layout);
