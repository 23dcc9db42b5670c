#pragma once
// The cockpit instrument panel: copies the state images of the player's aircraft (top row, chat
// lines, indicator page, engine page, target window) over the panel artwork's resting picture,
// each only when its state changed.
#include <cstdint>
#include <memory>
#include <string>

#include "cockpit/layout/cockpit_layout.h"
#include "cockpit/overlay/overlay_device.h"
#include "sim/aircraft/ttw_record.h"

class CExecuteList;
class CGameWorld;

class CCockpitDevice : public COverlayDevice {
public:
    CCockpitDevice(CGameWorld* world, CExecuteList* executeList);
    ~CCockpitDevice() override;

    void SetMode(int32_t cockpitType, int32_t layoutMode);
    void SetPlane(CPlaneObject* plane) override { plane_ = plane; }
    bool LoadArtwork() override;
    void ReleaseArtwork() override;
    bool UpdateDevice(platform::Surface* overlay) override;

    const CockpitLayout& Layout() const { return layout_; }
    // This frame's copy of the target record, which the situation map reads after the panel.
    const TTWRecord& Record() const { return record_; }

private:
    // The last-drawn state of one image, and whether its failure was reported since it last drew.
    struct Slot {
        int32_t last = -1;
        bool reported = false;
    };
    // The surfaces and tick flags of one update.
    struct Frame {
        platform::Surface* overlay;
        platform::Surface* artwork;
        bool halfSecond;
        bool oneSecond;
    };

    // One copy onto the overlay; a failure is reported once until the slot next draws.
    bool Put(Slot& slot, platform::Surface* overlay, platform::Surface* source, const platform::Rect& rect,
             platform::Point at, const char* failure, int32_t value = 0);
    // Put, then the state counts as drawn.
    bool Copy(Frame& f, Slot& slot, int32_t state, platform::Surface* source, const platform::Rect& rect,
              platform::Point at, const char* failure, int32_t value = 0);
    // Draws state `state` of a table of `count` panel images when it changed; states outside the
    // table draw nothing.
    bool Indicator(Frame& f, Slot& slot, int32_t state, const platform::Rect* states, int32_t count,
                   platform::Point at, const char* failure);
    template <int32_t N>
    bool Indicator(Frame& f, Slot& slot, int32_t state, const CockpitIndicator<N>& ind, const char* failure) {
        return Indicator(f, slot, state, ind.states, N, ind.at, failure);
    }
    bool Digits(Frame& f, Slot* slots, int32_t count, const int32_t* digits, CockpitStrip strip,
                const platform::Point* at, const char* const* failures);
    bool Bar(Frame& f, Slot& slot, int32_t level, const CockpitBar& bar, const char* repair, const char* blit);
    bool DamageBar(Frame& f, Slot& slot, int32_t level, const platform::Point* points, const char* green,
                   const char* bar);
    void Reset();

    bool TopRow(Frame& f);
    bool ChatLines(Frame& f);
    bool IndicatorPage(Frame& f);
    bool EnginePage(Frame& f);
    bool TargetWindow(Frame& f);
    bool TargetImage(Frame& f);
    bool LandingDot(Frame& f);

    CGameWorld* world_;
    CExecuteList* executeList_;
    CPlaneObject* plane_ = nullptr;
    int32_t layoutMode_ = 0;
    int32_t cockpitType_ = 0;
    bool layoutReported_ = false;
    CockpitLayout layout_;
    std::string targetImagesName_ = kTargetImagesName;
    std::shared_ptr<platform::Surface> targetImages_;
    TTWRecord record_;

    // What the target window saw in the previous frame.
    int32_t lastMasterMode_ = -1, lastScale_ = -1, lastFilter_ = -1;
    int32_t decimalShown_ = 0, blinkPhase_ = 0;

    Slot tsdScale_, sideFilter_, masterMode_, altElev_;
    Slot chatDrawn_, chatClear_, chatSend_, chatReceive_;  // chatDrawn_: 1 once both line groups are up
    Slot planeType_, leftFlap_, rightFlap_, speedBrake_, autoPilot_, emg_, gear_, fad_, fadPosition_;
    Slot leftWingType_, rightWingType_, ctrType_, ext_, gun_, wingLabel_, ctrLabel_;
    Slot ctrWpn_[2], leftWpn_[2], rightWpn_[2], ownDamage_;
    Slot rpm_[3], pfr_[2], ttb_[2], boost_[3], rpmBar_, ttbBar_, pfrBar_;
    Slot targetImage_, dist_[2], decimal_, elev_[5], airspeed_[3], targetDamage_, pilotSkill_, points_[5], dot_;
};

// Registers the panel, the radar, the situation map and ownship symbol and the com panel with the
// overlay file's table of devices.
void InstallCockpitDevices();
