#pragma once
// The pilot of every computer-flown aircraft: about once a second it decides (target, AI state,
// the mission's waypoints), and every sub-step it decides whether to fire and flies the
// manoeuvre of its state.
#include "sim/control/control.h"

class CPlaneObject;

class CAIPilot : public CControl {
public:
    // Reads the AI data member `member`; without it the pilot flies with the controller's
    // initial values, after one report.
    CAIPilot(CPlaneObject* aircraft, const char* member);

    // One sub-step; nothing while the aircraft is destroyed.
    void Update() override;

private:
    void FireAtTarget();
    void FlyState();
    // State 7: the aircraft's guidance point, at most 2000 ft ahead.
    void FlyGuidancePoint();
};

// Makes the mission set-up give every aircraft a CAIPilot.
void UseAIPilotsInMissions();
