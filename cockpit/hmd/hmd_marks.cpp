/*
 * Turns fields of the aircraft into artwork copies: status panel, gun marks, boresight and view
 * legend. Each update reads the aircraft afresh and draws nothing without one. What lasts between
 * frames, besides positions, is the panel's blink phase and the legend's list of pages already
 * reported. Ratios and counts are brought into range before they choose a rectangle, because they
 * index or stretch the artwork tables.
 */
#include "cockpit/hmd/hmd_marks.h"

#include <algorithm>
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/report/message_report.h"
#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int32_t kCountY = 216;
constexpr int32_t kLeftTensX = 160, kRightTensX = 470, kCentreTensX = 315;
constexpr int32_t kGunSlots = 8;
constexpr int32_t kLandingMode = 2;

// A ratio in percent, at most 100; 0 when the whole is not above 0.
double Percent(double part, double whole) {
    if (!(whole > 0.0) || !std::isfinite(part)) return 0.0;
    return std::min(part / whole * 100.0, 100.0);
}

// Store kinds for which a wing shows fuel instead of a count.
bool DropTank(int32_t wingKind) { return wingKind == 1 || wingKind == 5; }

}  // namespace

CHMDStatusPanel::CHMDStatusPanel(CGameWorld* world, CExecuteList* list)
    : executeList(list), blits(hmd::FindBlitManager(world)) {}

void CHMDStatusPanel::Digit(platform::Surface* art, int32_t x, int32_t y, int32_t mode, int32_t digit) const {
    hmd::QueueCopy(blits, art, x, y, hmd::kStatusDigit[std::clamp(digit, 0, 9)], hmd::kKeyed, mode);
}

// Shows the last two digits of n. A leading zero is left out, so 7 appears alone in the units
// place, and 0 appears only with leadingUnits.
void CHMDStatusPanel::Count(platform::Surface* art, int32_t mode, int32_t n, int32_t tensX, bool leadingUnits) const {
    const int32_t tens = std::min(n % 100 / 10, 9), units = std::min(n % 10, 9);
    if (tens > 0) Digit(art, tensX, kCountY, mode, tens);
    if (leadingUnits || tens > 0 || units >= 1) Digit(art, tensX + 10, kCountY, mode, units);
}

void CHMDStatusPanel::WingCount(platform::Surface* art, int32_t mode, int32_t armed, int32_t count,
                                int32_t tensX) const {
    // An armed wing shows its store count and never fuel, even when the count is 0.
    if (armed == 1) {
        if (count > 0) Count(art, mode, count, tensX, false);
        return;
    }
    if (!DropTank(plane->wingStoreType)) return;
    // Half the external fuel stands for what each tank holds.
    const int32_t n = hmd::Trunc(plane->externalFuel) / 2;
    // The cap stops Count from dropping the hundreds: 250 units of fuel make 125 a tank, shown as
    // 99 and not 25.
    if (n >= 0) Count(art, mode, std::min(n, 99), tensX, true);
}

// The base stands for the first tenth and each segment, 5 pixels higher, for one more: 65 percent
// gives n = 6, the base and five segments. Below 20 percent no segment is drawn, so skipping the
// base and digits makes the whole gauge blink.
void CHMDStatusPanel::Endurance(platform::Surface* art, int32_t mode) {
    const bool known = plane->fullEndurance > 0.0f;
    const double b = Percent(plane->enduranceMinutes, plane->fullEndurance);
    const int32_t n = hmd::Trunc(b * 0.1);
    for (int32_t k = 1; k < n; ++k)
        hmd::QueueCopy(blits, art, 520, 375 - 5 * k, hmd::kEnduranceSegment, hmd::kKeyed, mode);
    // Without a full endurance to compare with there is no low level to blink at.
    const bool low = known && b < 20.0;
    // The phase flips on the execute list's one-second flag, not once per frame.
    if (low && executeList && executeList->oneSecondFlag) blink = !blink;
    if (low && !blink) return;
    hmd::QueueCopy(blits, art, 520, 375, hmd::kEnduranceBase, hmd::kKeyed, mode);
    const double e = plane->enduranceMinutes;
    // Last two digits of the minutes: 135.7 leaves 35.7, so tens 3, and 5.7, so units 5.
    const int32_t tens = hmd::Trunc((e - hmd::Trunc(e * 0.01) * 100.0) * 0.1);
    const int32_t units = hmd::Trunc(e - hmd::Trunc(e * 0.1) * 10.0);
    if (tens > 0) Digit(art, 515, 379, mode, tens);
    Digit(art, 523, 379, mode, units);
}

bool CHMDStatusPanel::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    if (plane->brakeCommand >= 1.0f) hmd::QueueCopy(blits, art, 213, 193, hmd::kAirBrakeMark, hmd::kKeyed, mode);
    if (plane->threatFlag) hmd::QueueCopy(blits, art, 230, 193, hmd::kThreatMark, hmd::kKeyed, mode);
    if (plane->gunnerPresent) {
        // A gunner who has fired takes precedence over one switched off, as both marks share one
        // place.
        if (plane->gunnerFired)
            hmd::QueueCopy(blits, art, 420, 190, hmd::kGunnerFiredMark, hmd::kKeyed, mode);
        else if (plane->gunnerOn == 0)
            hmd::QueueCopy(blits, art, 420, 190, hmd::kGunnerOffMark, hmd::kKeyed, mode);
    }
    const int32_t k = std::clamp(hmd::Trunc(Percent(plane->damage, plane->damageLimit) * 0.1), 0, hmd::kDamageSteps);
    hmd::QueueCopy(blits, art, 275, 25, hmd::kDamageFrame, hmd::kKeyed, mode);
    // The bar grows leftward from a fixed right edge at 363. Three steps start at 338 and are 25
    // wide; ten start at 275 and fill the frame's 88 pixels.
    if (k > 0) hmd::QueueCopy(blits, art, 365 - 9 * k, 25, hmd::DamageFill(k), hmd::kKeyed, mode);
    WingCount(art, mode, plane->leftArmed, plane->leftStoreCount, kLeftTensX);
    WingCount(art, mode, plane->rightArmed, plane->rightStoreCount, kRightTensX);
    if (plane->centerArmed == 1 && plane->centerStoreCount > 0)
        Count(art, mode, plane->centerStoreCount, kCentreTensX, false);
    Endurance(art, mode);
    return true;
}

CHMDGunMarks::CHMDGunMarks(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

// The marks keep their artwork spacing, with artwork point (320, 80) laid on the reference point.
// Mark 4, at 319 and 3 wide, thus straddles it.
void CHMDGunMarks::SetPosition(int32_t refX, int32_t refY) {
    x = refX - 320;
    y = refY - 80;
    positioned = 1;
}

bool CHMDGunMarks::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    // Bounds the index into the station arrays whatever count the aircraft gives.
    const int32_t slots = std::clamp(plane->gunStationCount, 0, kGunSlots);
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t k = plane->gunHmdMark[i];
        // An index past the artwork's nine marks has no mark to show either.
        if (!plane->gunArmed[i] || k < 0 || k >= hmd::kGunMarks) continue;
        hmd::QueueCopy(blits, art, x + hmd::kGunMarkLeft[k], y + hmd::kGunMarkTop, hmd::GunMark(k), hmd::kOpaque, mode);
    }
    return true;
}

CHMDFixedMark::CHMDFixedMark(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

void CHMDFixedMark::SetPosition(int32_t pointX, int32_t pointY) {
    x = pointX;
    y = pointY;
}

bool CHMDFixedMark::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane || plane->masterMode == kLandingMode) return true;
    // Centres the 8 x 5 symbol on the point, then pushes it back inside the edges: x = 478 gives
    // 474, which is moved to 471.
    int32_t mx = std::max(x - 4, 0), my = std::max(y - 2, 0);
    if (mx + 9 > 480) mx = 479 - 8;
    if (my + 5 > 400) my = 399 - 4;
    hmd::QueueCopy(blits, art, mx, my, hmd::kBoresight, hmd::kKeyed, mode);
    return true;
}

CViewLegend::CViewLegend(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

void CViewLegend::SetPosition(int32_t pointX, int32_t pointY) {
    x = pointX;
    y = pointY;
}

bool CViewLegend::UpdateDevice(platform::Surface* art, int32_t page, int32_t mode) {
    if (!plane) return true;
    if (page < 0 || page >= hmd::kPages) {
        // This runs on each update, so a bad page is remembered and reported once, not every
        // frame. Returning true lets the display go on without a legend.
        if (std::find(reportedPages.begin(), reportedPages.end(), page) == reportedPages.end()) {
            reportedPages.push_back(page);
            MessageReport("CViewLegend::UpdateDevice - Unknown View angle!");
        }
        return true;
    }
    hmd::QueueCopy(blits, art, x - 5, y - 5, hmd::Legend(page), hmd::kKeyed, mode);
    return true;
}
