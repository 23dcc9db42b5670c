/*
 * Turns the aircraft's state into the display's number readouts. Each UpdateDevice converts one
 * quantity to a whole number within its digits' range, queues the frame and then draws the digits
 * on it. The digits keep their glyphs between runs, and lastValue decides whether they are set
 * again. SetPosition has to come first, as it places the frame and derives the digit positions
 * from it. The angle-of-attack and vertical-speed readouts pass through Begin, which stops them
 * outside landing mode.
 */
#include "cockpit/hmd/hmd_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cockpit/hmd/hmd_element.h"
#include "platform/base/float_convert.h"
#include "sim/aircraft/plane_object.h"
#include "sim/moving/force.h"

namespace {

// Equals 3600 / 6080, seconds per hour over feet per nautical mile: 500 ft/s gives 296 knots.
constexpr double kKnotsPerFootSecond = 0.59210527;
// At the standard sea-level density of about 0.002377 this gives the same reading as the plain
// factor; half that density halves the reading.
constexpr double kScaledKnotsPerDensity = 249.10818;  // density (slug/ft^3) x ft/s to scaled knots
constexpr int32_t kLimitCoefficient = 2;
constexpr int32_t kLandingMode = 2;
// The shown angle is held to 75 degrees at most, so the margin stays at 15 or more and the row
// stays normal.
constexpr float kNoLimit = 1.5707964f;  // without a force model nothing nears a limit short of 90 degrees

template <size_t N>
bool DrawAll(CHMDDigit (&digits)[N], platform::Surface* art, int32_t mode) {
    for (CHMDDigit& d : digits)
        if (!d.Draw(art, mode)) return false;
    return true;
}

// The digits of |n| from the most significant one down, leading zeros kept.
void SetMagnitude(CHMDDigit* digits, size_t count, int32_t n) {
    // Widened to 64 bits first, because the magnitude of the lowest int32_t does not fit in 32.
    int64_t m = std::llabs(int64_t(n));
    // Fills from the last digit backwards: 42 in three digits becomes 0, 4, 2. Places beyond count
    // are dropped, so callers bound the value first.
    for (size_t i = count; i-- > 0; m /= 10) digits[i].SetDigit(int32_t(m % 10));
}

template <size_t N>
void SetRow(CHMDDigit (&digits)[N], int32_t row) {
    for (CHMDDigit& d : digits) d.SetColor(row);
}

// A signed landing readout: its colour row and its value, each set anew only when it changed
// (the sign as the first digit's prefix), then every digit drawn.
template <size_t N>
bool ShowSigned(CHMDDigit (&digits)[N], int32_t& row, int32_t newRow, int32_t& lastValue, int32_t n,
                platform::Surface* art, int32_t mode) {
    // Colour and value are tracked apart, since the colour can change while the number stays the
    // same.
    if (newRow != row) {
        row = newRow;
        SetRow(digits, row);
    }
    // lastValue starts at 0, so a first value of 0 sets nothing and shows the digits as they were
    // constructed.
    if (n != lastValue) {
        lastValue = n;
        digits[0].SetPrefix(n < 0);
        SetMagnitude(digits, N, n);
    }
    return DrawAll(digits, art, mode);
}

}  // namespace

float LimitAngleOfAttack(const CPlaneObject& plane) {
    return plane.force ? plane.force->coefficients[kLimitCoefficient] : kNoLimit;
}

CHMDReadout::CHMDReadout(CGameWorld* world, const platform::Rect& frameSource)
    : frame(frameSource), blits(hmd::FindBlitManager(world)) {}

void CHMDReadout::PlaceFrame(int32_t frameX, int32_t frameY) {
    x = frameX;
    y = frameY;
    positioned = 1;
}

void CHMDReadout::QueueFrame(platform::Surface* art, int32_t mode) const {
    hmd::QueueCopy(blits, art, x, y, frame, hmd::kKeyed, mode);
}

CHMDThreeDigits::CHMDThreeDigits(CGameWorld* world, const platform::Rect& frameSource, int32_t firstDigitX)
    : CHMDReadout(world, frameSource),
      digits{CHMDDigit(world), CHMDDigit(world), CHMDDigit(world)},
      firstDigitX_(firstDigitX) {}

void CHMDThreeDigits::Place(int32_t frameX, int32_t frameY) {
    PlaceFrame(frameX, frameY);
    // Digits stand 10 pixels apart. For the heading at reference (320, 120) the frame goes to
    // (303, 43) and the digits to x 305, 315 and 325 on row 45.
    for (int i = 0; i < 3; ++i) digits[i].SetPosition(x + firstDigitX_ + 10 * i, y + 2);
}

bool CHMDThreeDigits::Show(platform::Surface* art, int32_t mode, int32_t value) {
    QueueFrame(art, mode);
    if (value != lastValue) {
        lastValue = value;
        SetMagnitude(digits, 3, value);
    }
    return DrawAll(digits, art, mode);
}

CHMDHeading::CHMDHeading(CGameWorld* world) : CHMDThreeDigits(world, hmd::kHeadingFrame, 2) {}

void CHMDHeading::SetPosition(int32_t refX, int32_t refY) { Place(refX - 17, refY - 77); }

bool CHMDHeading::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    int32_t h = hmd::Trunc(hmd::Degrees(plane->heading));
    // Tested on the whole number, so a heading just past north also reads 360 rather than 000.
    if (h == 0) h = 360;
    // Show has three digits and no sign, so a negative heading is held at 0.
    return Show(art, mode, std::clamp(h, 0, 999));
}

CHMDAirspeed::CHMDAirspeed(CGameWorld* world) : CHMDThreeDigits(world, hmd::kAirspeedFrame, 12) {}

void CHMDAirspeed::SetPosition(int32_t refX, int32_t refY) { Place(refX - 112, refY - 5); }

bool CHMDAirspeed::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    const double speed = plane->speed;
    // airDensity takes part only while speedScaling is on; both forms end in the same 0 to 999
    // range.
    const double v =
        plane->speedScaling ? speed * plane->airDensity * kScaledKnotsPerDensity : speed * kKnotsPerFootSecond;
    return Show(art, mode, platform::TruncateClamped<int32_t>(v, 0, 999, 0));
}

CHMDAltitude::CHMDAltitude(CGameWorld* world)
    : CHMDReadout(world, hmd::kAltitudeFrame),
      digits{CHMDDigit(world), CHMDDigit(world), CHMDDigit(world), CHMDDigit(world), CHMDDigit(world)},
      letter(world) {
    // The first two digits stay large and the last three are small, which the uneven spacing in
    // SetPosition depends on.
    for (int i = 2; i < 5; ++i) digits[i].SetSmall(true);
    letter.SetSmall(true);
    letter.SetColor(hmd::kRowLadder);
}

void CHMDAltitude::SetPosition(int32_t refX, int32_t refY) {
    PlaceFrame(refX + 57, refY - 5);
    // Steps of 10 pixels up to the third digit, then 7 for the small ones, which also sit 2 pixels
    // lower.
    constexpr int32_t kDigitX[5] = {7, 17, 27, 34, 41};
    for (int i = 0; i < 5; ++i) digits[i].SetPosition(x + kDigitX[i], y + (i < 2 ? 2 : 4));
    letter.SetPosition(x + 54, y + 4);
}

bool CHMDAltitude::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    // Altitudes below zero read 0, as this readout has no sign.
    const int32_t a = std::max(hmd::Trunc(plane->altitude), 0);
    QueueFrame(art, mode);
    if (a != lastValue) {
        lastValue = a;
        // Ten-thousands to tens; the last place always reads 0.
        SetMagnitude(digits, 4, a / 10);
        // With 12345 feet the first four digits get 1234 and this one completes 12340.
        digits[4].SetDigit(0);
    }
    return DrawAll(digits, art, mode) && letter.Draw(art, mode);
}

CHMDLandingReadout::CHMDLandingReadout(CGameWorld* world, const platform::Rect& shownFrame,
                                       const platform::Rect& hiddenFrame)
    : CHMDReadout(world, hiddenFrame), shownFrame_(shownFrame), hiddenFrame_(hiddenFrame) {}

void CHMDLandingReadout::SetFrame(bool on) {
    // Keeps shown and frame in step; the constructor starts them as 0 and the hidden frame.
    shown = on;
    frame = on ? shownFrame_ : hiddenFrame_;
}

bool CHMDLandingReadout::Begin(platform::Surface* art, int32_t mode) {
    // A null plane counts as not landing, so callers may use plane without a test once Begin has
    // returned true.
    const bool landing = plane && plane->masterMode == kLandingMode;
    if (uint32_t(landing) != shown) SetFrame(landing);
    if (!landing) return false;
    QueueFrame(art, mode);
    return true;
}

CHMDAoAReadout::CHMDAoAReadout(CGameWorld* world)
    : CHMDLandingReadout(world, hmd::kAoAFrame, hmd::kAoAHiddenFrame), digits{CHMDDigit(world), CHMDDigit(world)} {
    for (CHMDDigit& d : digits) d.SetSmall(true);
}

void CHMDAoAReadout::SetPosition(int32_t refX, int32_t refY) {
    PlaceFrame(refX - 122, refY + 46);
    digits[0].SetPosition(x + 6, y + 2);
    digits[1].SetPosition(x + 13, y + 2);
}

bool CHMDAoAReadout::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!Begin(art, mode)) return true;
    const double limit = hmd::Degrees(LimitAngleOfAttack(*plane));
    double a = hmd::Degrees(plane->alphaShown);
    // A value that is not finite reads 0. The limit of 75 keeps the number within two digits.
    a = std::isfinite(a) ? std::clamp(a, -75.0, 75.0) : 0.0;
    const double margin = limit - a;
    // With a limit of 20 degrees, 18 is still normal, 18.5 is near the limit and 20 is at it. The
    // margin uses the unrounded angle, so the colour can change while the digits still read 18.
    const int32_t newRow = margin <= 0 ? hmd::kRowLimit : margin < 2 ? hmd::kRowNearLimit : hmd::kRowNormal;
    return ShowSigned(digits, row, newRow, lastValue, hmd::Trunc(a), art, mode);
}

CHMDVerticalSpeed::CHMDVerticalSpeed(CGameWorld* world)
    : CHMDLandingReadout(world, hmd::kVsFrame, hmd::kVsHiddenFrame),
      digits{CHMDDigit(world), CHMDDigit(world), CHMDDigit(world), CHMDDigit(world)} {
    for (CHMDDigit& d : digits) d.SetSmall(true);
}

void CHMDVerticalSpeed::SetPosition(int32_t refX, int32_t refY) {
    PlaceFrame(refX + 75, refY + 46);
    for (int i = 0; i < 4; ++i) digits[i].SetPosition(x + 6 + 7 * i, y + 2);
}

bool CHMDVerticalSpeed::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!Begin(art, mode)) return true;
    // Velocity.z is in feet per second and positive downwards, so 10 becomes -600 feet per minute.
    double v = double(plane->Velocity.z) * -60.0;
    v = std::isfinite(v) ? std::clamp(v, -9999.0, 9999.0) : 0.0;
    // Exactly -6000 is still normal; a z of 101 gives -6060 and the limit colour.
    const int32_t newRow = v >= -6000.0 ? hmd::kRowNormal : hmd::kRowLimit;
    return ShowSigned(digits, row, newRow, lastValue, hmd::Trunc(v), art, mode);
}
