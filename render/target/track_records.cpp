/*
 * Resets and copies contact records by whole-struct assignment, so a reset restores exactly the
 * defaults written beside the fields in the struct definitions.
 */
#include "render/target/track_records.h"

AircraftTrack* AircraftTrackInit(AircraftTrack* record) {
    *record = AircraftTrack{};
    return record;
}

SurfaceTrack* SurfaceTrackInit(SurfaceTrack* record) {
    *record = SurfaceTrack{};
    return record;
}

void AircraftTrackCopy(AircraftTrack* destination, const AircraftTrack* source) { *destination = *source; }

void SurfaceTrackCopy(SurfaceTrack* destination, const SurfaceTrack* source) { *destination = *source; }
