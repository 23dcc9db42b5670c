#pragma once
// The mission pieces of the bench's boats and guns, kept out of the bench test itself: the
// mission document's header and the pilot's both name the mission's vehicle count.
#include <cstdint>

class CBoatObject;

// Sets the boat up as mission vehicle `index` of `side` at (north, east) on the water heading
// `heading` degrees.
void PlaceBoat(CBoatObject& boat, int32_t index, int32_t side, double north, double east, float heading);
// The gun data name a mission has by default.
const char* DefaultGunDataName();
