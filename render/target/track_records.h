#pragma once
// The contact records of the tactical situation display: one per aircraft or surface vehicle
// the display shows, and the copy of the selected contact that the cockpit and helmet displays
// read. Plain data that owns nothing: the tactical-display code allocates, fills and frees them.
// A contact may be deleted while a record names it, so the record holds a reference that its
// readers resolve through the world before they touch the contact.
#include <cstddef>
#include <cstdint>

#include "render/scene/world_object_ref.h"

struct SurfaceTrack {
    WorldObjectRef object;                   // the tracked boat or hover tank, not owned
    float position[3] = {0.0f, 0.0f, 0.0f};  // world feet (x north, y east, z down) when filled
    int32_t side = 2;
    float heading = 0.0f;   // degrees
    float distance = 0.0f;  // statute miles from the own aircraft
    float speed = 0.0f;     // knots; 0 for a surface vehicle
    int32_t modelId = -1;
    float damagePercent = 0.0f;  // damage / limit x 100
    uint32_t selected = 0;       // 1 on the selected list record and on the selected copy
};

// The surface record's nine fields in the same order and types, then two of its own.
struct AircraftTrack {
    WorldObjectRef object;  // the tracked aircraft, not owned
    float position[3] = {0.0f, 0.0f, 0.0f};
    int32_t side = 2;
    float heading = 0.0f;
    float distance = 0.0f;
    float speed = 0.0f;
    int32_t modelId = -1;
    float damagePercent = 0.0f;
    uint32_t selected = 0;
    int32_t pilotSkill = 1;    // truncated toward zero
    int32_t vehicleIndex = 0;  // finds the selected contact again after a rebuild
};

static_assert(offsetof(AircraftTrack, position) == offsetof(SurfaceTrack, position));
static_assert(offsetof(AircraftTrack, selected) == offsetof(SurfaceTrack, selected));
static_assert(offsetof(AircraftTrack, pilotSkill) == sizeof(SurfaceTrack));

// Sets every field to its initial value and returns the record; allocates nothing.
AircraftTrack* AircraftTrackInit(AircraftTrack* record);
SurfaceTrack* SurfaceTrackInit(SurfaceTrack* record);
// Shallow copies of every field, `object` and `selected` included; a record may be copied onto
// itself.
void AircraftTrackCopy(AircraftTrack* destination, const AircraftTrack* source);
void SurfaceTrackCopy(SurfaceTrack* destination, const SurfaceTrack* source);
