#pragma once
// A vehicle of the showcase: a world object of an aircraft or boat model placed where the
// flight path puts it, answering the external views' questions as the aircraft will.
#include <cstdint>

#include "render/scene/aircraft_view.h"
#include "render/scene/world_object.h"

class StandInVehicle : public CWorldObject, public AircraftView {
public:
    // Category 1 for an aircraft, 512 for a boat; variant 0 of the model is shown.
    StandInVehicle(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                   uint32_t category, uint32_t modelId, bool human);

    bool IsHuman() const override { return human_; }
    float HeightAboveGround() const override;

    // Moves the object and its instance: world feet, heading in radians from north.
    void Place(const Vector3& at, float headingRadians);

private:
    bool human_;
};
