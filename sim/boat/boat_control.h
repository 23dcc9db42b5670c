#pragma once
// The control object of every boat: boats do not steer, so its step does nothing.
#include "sim/control/control.h"

class CBoatObject;

class CBoatControl : public CControl {
public:
    explicit CBoatControl(CBoatObject* boat);

    void Update() override;

    CBoatObject* Boat;
};
