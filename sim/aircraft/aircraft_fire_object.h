#pragma once
// The flames of a burning aircraft: three looks cycled at 20 a second, kept on the aircraft
// until the fire ends. A fire ends only through EndAircraftFire (blown apart, crash, repair)
// or by itself once its aircraft is removed or gone; either way it goes by a delete request,
// and both links (the aircraft's fireEffect and the fire's aircraft) are cleared.
#include <cstdint>

#include "render/model/model.h"
#include "render/scene/world_object.h"
#include "sim/moving/world_object_ref.h"

class CPlaneObject;

class CAircraftFireObject : public CWorldObject {
public:
    // Flames on `aircraft`, showing look 0. The creator keeps the pointer in its fireEffect.
    CAircraftFireObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                        CPlaneObject* aircraft);
    // Clears the aircraft's pointer to this fire while the aircraft lives.
    ~CAircraftFireObject() override;

    // While the 3-D view is on: ends itself when its aircraft is removed or gone, switches the
    // look every 0.05 s and stands on the aircraft with its axes.
    int Run() override;

    // The aircraft burning, or null once it is gone or the fire was ended.
    CPlaneObject* Aircraft() const;

    int32_t frame = 0;     // the look shown, 0 to 2
    float lastSwitchTime;  // execute-list seconds
    WorldObjectRef aircraft;

private:
    friend void EndAircraftFire(CPlaneObject& aircraft);
    // The delete request, and both links cleared.
    void End();
};

// Ends the aircraft's fire effect, if it has one: the one way the damage, crash and repair
// code puts a fire out.
void EndAircraftFire(CPlaneObject& aircraft);
