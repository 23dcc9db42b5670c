#pragma once
// The vehicle records of a mission, indexed by vehicle index; the mission document and the pilots' vehicle
// tables share the count.
inline constexpr int kMissionVehicles = 32;
