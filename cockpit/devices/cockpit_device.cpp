/*
 * Redraws the parts of an instrument panel whose values differ from what their slots last drew.
 * UpdateDevice runs the pages in a fixed order, and they reach the overlay mainly through
 * Indicator, Digits and the bar helpers, which end in Copy and Put. A slot takes its new state
 * only after a successful copy, so a failed image is tried again on the next update, and a failing
 * page ends that update. SetMode must have chosen a layout and a plane must be set before anything
 * is drawn.
 */
#include "cockpit/devices/cockpit_device.h"

#include <cstring>
#include <utility>

#include "app/frame/d3d_app.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "platform/video/surface.h"
#include "sim/aircraft/plane_object.h"

using platform::Point;
using platform::Rect;
using platform::Surface;

CCockpitDevice::CCockpitDevice(CGameWorld* world, CExecuteList* executeList)
    : COverlayDevice(kDeviceCockpit), world_(world), executeList_(executeList) {
    // A failed load sets errorFlag, which makes every UpdateDevice return false before it touches
    // the overlay.
    if (!LoadArtwork()) errorFlag = 1;
}

CCockpitDevice::~CCockpitDevice() = default;

void CCockpitDevice::SetMode(int32_t cockpitType, int32_t layoutMode) {
    cockpitType_ = cockpitType;
    layoutMode_ = layoutMode;
    if (layoutMode == 0) {
        SetLayoutMode0(layout_);
    } else if (layoutMode == 1) {
        SetLayoutMode1(layout_);
    } else {
        // An unknown mode leaves an empty layout, so no rectangles of the previous mode can be
        // used, and the message appears once per device.
        layout_ = CockpitLayout{};
        errorFlag = 1;
        if (!layoutReported_) MessageReport("CCockpitDevice: Unknown panel layout mode %d", layoutMode);
        layoutReported_ = true;
    }
}

bool CCockpitDevice::LoadArtwork() {
    // Without a world the load is still tried, with a null draw object and a null archive.
    targetImages_ = LoadBitmapSurface(world_ ? world_->ddraw : nullptr, targetImagesName_.c_str(), 0, 0,
                                      world_ ? world_->artworkArchive : nullptr);
    if (targetImages_) return true;
    MessageReport("ERROR 89 - CCockpitDevice: Was unable to load Aircraft TTW images artwork..filepath: %s",
                  targetImagesName_.c_str());
    return false;
}

void CCockpitDevice::ReleaseArtwork() { targetImages_.reset(); }

bool CCockpitDevice::Put(Slot& slot, Surface* overlay, Surface* source, const Rect& rect, Point at,
                         const char* failure, int32_t value) {
    // A null source counts as a failed copy, so missing artwork takes the same reporting path as a
    // failed blit.
    const platform::VideoResult r =
        source ? overlay->BltFast(at.x, at.y, source, &rect, platform::kFastWait) : platform::kErrGeneric;
    if (!platform::Failed(r)) {
        slot.reported = false;
        return true;
    }
    if (!slot.reported) {
        // The text decides the arguments: one with "%d" must have it before "%s", because value is
        // passed first and the error text second.
        if (std::strstr(failure, "%d"))
            MessageReport(failure, value, D3DAppErrorToString(r));
        else
            MessageReport(failure, D3DAppErrorToString(r));
    }
    slot.reported = true;
    return false;
}

bool CCockpitDevice::Copy(Frame& f, Slot& slot, int32_t state, Surface* source, const Rect& rect, Point at,
                          const char* failure, int32_t value) {
    if (!Put(slot, f.overlay, source, rect, at, failure, value)) return false;
    // Reached only after the copy succeeded; setting it earlier would make the next update skip an
    // image that never appeared.
    slot.last = state;
    return true;
}

bool CCockpitDevice::Indicator(Frame& f, Slot& slot, int32_t state, const Rect* states, int32_t count, Point at,
                               const char* failure) {
    // A state outside the table leaves both the picture and slot.last alone, so going back to the
    // earlier state needs no redraw.
    if (state == slot.last || state < 0 || state >= count) return true;
    return Copy(f, slot, state, f.artwork, states[state], at, failure, state);
}

bool CCockpitDevice::Digits(Frame& f, Slot* slots, int32_t count, const int32_t* digits, CockpitStrip strip,
                            const Point* at, const char* const* failures) {
    // Eleven images are the ten digits and the blank. A failure stops the row, but digits already
    // copied keep their state, so the next try resumes at the failed one.
    for (int32_t k = 0; k < count; ++k)
        if (!Indicator(f, slots[k], digits[k], layout_.strips[strip], 11, at[k], failures[k])) return false;
    return true;
}

bool CCockpitDevice::Bar(Frame& f, Slot& slot, int32_t level, const CockpitBar& bar, const char* repair,
                         const char* blit) {
    if (level == slot.last) return true;
    // The background goes first to erase a taller old bar, since a shorter level covers only part
    // of it.
    if (!Put(slot, f.overlay, f.artwork, bar.background, {bar.background.left, bar.background.top}, repair))
        return false;
    // Level is not checked here, so callers must keep it within the table. The bar stands on its
    // base: with base.y 200 and a height of 30 its top lands at 170.
    const Rect& r = bar.levels[level];
    return Copy(f, slot, level, f.artwork, r, {bar.base.x, bar.base.y - r.Height()}, blit);
}

bool CCockpitDevice::DamageBar(Frame& f, Slot& slot, int32_t level, const Point* points, const char* green,
                               const char* bar) {
    if (level == slot.last) return true;
    // Image 0 is laid down before the level's own image, which may sit at another point and so
    // need not cover the old one.
    if (!Put(slot, f.overlay, f.artwork, layout_.damageRects[0], points[0], green)) return false;
    return Copy(f, slot, level, f.artwork, layout_.damageRects[level], points[level], bar);
}

void CCockpitDevice::Reset() {
    // No table index equals -1, so these slots all draw on the next update that reaches them.
    for (Slot* s : {&tsdScale_, &sideFilter_, &masterMode_, &altElev_, &chatDrawn_, &planeType_, &leftFlap_,
                    &rightFlap_, &speedBrake_, &autoPilot_, &emg_, &gear_, &fad_, &fadPosition_, &leftWingType_,
                    &rightWingType_, &ctrType_, &ext_, &gun_, &wingLabel_, &ctrLabel_, &ownDamage_, &decimal_,
                    &pilotSkill_, &dot_})
        s->last = -1;
    for (auto [group, count] : {std::pair{ctrWpn_, 2}, {leftWpn_, 2}, {rightWpn_, 2}, {pfr_, 2}, {ttb_, 2}, {dist_, 2},
                                {rpm_, 3}, {boost_, 3}, {airspeed_, 3}, {elev_, 5}, {points_, 5}})
        for (int32_t k = 0; k < count; ++k) group[k].last = -1;
    decimalShown_ = 0;
    blinkPhase_ = 0;
    // Zero counts as already drawn for these slots, so a level of 0 right after a reset copies
    // nothing.
    pfrBar_.last = ttbBar_.last = rpmBar_.last = targetDamage_.last = 0;
    targetImage_.last = -999;
}

bool CCockpitDevice::UpdateDevice(Surface* overlay) {
    if (errorFlag || !plane_ || !overlay || !layout_.set) return false;
    // Without fuel the panel stays as it is and the update still succeeds; a pending dirty flag is
    // kept until there is fuel again.
    if (!(plane_->internalFuel > 0.0f)) return true;
    if (dirty) {
        Reset();
        dirty = 0;
    }
    // Without an execute list both tick flags stay false, so whatever waits for a tick does not
    // advance.
    Frame f{overlay, viewArtwork, executeList_ && executeList_->halfSecondFlag != 0,
            executeList_ && executeList_->oneSecondFlag != 0};
    if (!TopRow(f) || !ChatLines(f)) return false;
    if (layout_.indicatorPage && !IndicatorPage(f)) return false;
    if (!EnginePage(f)) return false;
    // The copy is taken just before the target window uses it. A plane without a record gives a
    // default one, and a page that fails earlier leaves the previous copy in place.
    record_ = plane_->ttwRecord ? *plane_->ttwRecord : TTWRecord{};
    return TargetWindow(f);
}
