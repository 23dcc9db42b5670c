#pragma once
// Aero data members ("<type>_apd.txt" of "SkyrendData\AeroData.hrk"): 409 values in a fixed
// order, each after its label (two or three labels before the gun-station count, the first
// push-load gain and the first value of each store block), then "AllDone"; one token a line.
// Units: feet, seconds, pounds, slugs, radians; positions and directions in body axes
// (forward, right, down). The defaults are the game's own defaults of the fields they fill.
#include <cstdint>
#include <string>
#include <vector>

struct KitGunStation {
    float position[3] = {};          // muzzle, ft
    float direction[3] = {1, 0, 0};  // need not be of unit length
    int32_t turret = 0;              // 1: aims within its cone
    float coneCos = 1.0f;            // cosine of the turret's half cone
    float muzzleSpeed = 0.0f;        // ft/s
    int32_t kind = 1;                // munition kind
    int32_t hmdMark = -1;            // helmet gun mark; negative: none
};

// Where the stores of one weapon type hang and leave.
struct KitStoreGeometry {
    float leftMount[3] = {}, leftLaunchOffset[3] = {};
    float rightMount[3] = {}, rightLaunchOffset[3] = {};
    float centerMount[3] = {}, centerLaunchOffset[3] = {};
    float leftLaunchDirection[3] = {}, rightLaunchDirection[3] = {}, centerLaunchDirection[3] = {};
};

// The FAD entry of the formation guidance's sideways-closure time, past the steering's 26.
constexpr int kFadSideClosureEntry = 26;

struct KitAeroData {
    float viewDistance = 90.0f;  // ft
    int32_t typeCode = 0;
    float wheelHeight = 1.0f;         // ft below the reference point
    float aiReferenceSpeed = 500.0f;  // ft/s
    float cruiseSpeed = 300.0f;       // knots
    float cruiseFuelFlow = 0.02f;     // lb/s
    float fuelFlowNormal = 0.2f;      // lb/s per unit throttle, up to throttle 0.875
    float fuelFlowHigh = 0.2f;        // above it
    // Altitude gain, climb gain, pitch damping, heading gain, bank gain, roll damping.
    float autopilot[6] = {0.0015f, 0.015f, 1.0f, 2.0f, 3.0f, 0.5f};
    // The steering's entries 0 to 25, the guidance's 0, 2 to 19 and 26.
    float fadCoefficients[48] = {};
    float aiTuning[9] = {};       // entry 2 is not in the file
    int32_t gunStationCount = 0;  // 0 to 8
    KitGunStation guns[8];
    KitStoreGeometry stores[7];  // weapon types 1 to 7
    float pushLoadGain = 0.0f;   // g per unit of elevator command, pushed and pulled
    float pullLoadGain = 0.0f;
    float emptyMass = 360.0f;                               // slugs
    float baseInertia[3] = {12700.0f, 20700.0f, 32000.0f};  // slug ft^2
    // Values 371 to 405 of the force model, in file order.
    float forceBlock[35] = {0,    0,    0,      0,    0,     0,     0,     0,     0,     0,     0,     0,
                            0,    0,    0,      0,    0,     0,     0,     0,     30.0f, 1.0f,  0.35f, 5.731f,
                            1.0f, 1.0f, 0.087f, 0.5f, 10.0f, 10.0f, 10.0f, 10.0f, 20.0f, 20.0f, 250.0f};
    float damageLimit = 20.0f;                         // damage points
    float hitBoxHalfExtent[3] = {30.0f, 30.0f, 8.0f};  // ft
};

// Sets the flight value `name` (the force model's field names: wingArea, seaLevelPower,
// pullLoadGain, ..., and the steering constants, as listed in the source format below); false
// for a name it does not know.
bool SetAeroValue(KitAeroData& data, const std::string& name, float value);

// The member's text. Refuses values that are not finite, a gun-station count outside 0 to 8,
// and a mass, an inertia or a damage limit of 0 or below (the game divides by them).
bool BuildAeroDataText(const KitAeroData& data, std::string& out, std::string& error);

// One member of the archive: its name and its values.
struct KitAeroMember {
    std::string name;
    KitAeroData data;
};

// Reads the kit's source of the aero data (data/Aircraft/aero_data.txt, a text format of ours):
// families of members, each line a statement, '#' to the end of a line a comment:
//
//   family NAME                  starts a family
//   member FILE TYPECODE         a member written from the family, with its type code
//   damage LIMIT                 the damage limit
//   hitbox FORWARD RIGHT DOWN    the hit box's half extents, ft
//   gun X Y Z DX DY DZ TURRET CONE SPEED KIND MARK
//                                the next gun station: muzzle (ft), direction, turret (1 or 0),
//                                cone cosine, muzzle speed (ft/s), munition kind, helmet mark;
//                                the family's station count is the number of these lines
//   store TYPES SIDE X Y Z OX OY OZ DX DY DZ
//                                mount, launch offset (ft) and launch direction of weapon types
//                                TYPES (N or A-B, within 1 to 7) on SIDE left, right or centre
//   aero NAME VALUE              a flight value: wheelHeight (ft), emptyMass (slug),
//                                inertiaRoll, inertiaPitch, inertiaYaw (slug ft^2),
//                                pushLoadGain, pullLoadGain (g), wingArea, extraDragArea (ft^2),
//                                seaLevelPower (hp), powerLapse (hp/ft), zeroLiftDrag,
//                                extraDragFactor, inducedDragDivisor, sideForceGain, rollGain,
//                                rollPressureLow, rollRateLow, rollPressureHigh, rollRateHigh
//                                (lb/ft^2, rad/s), sideslipRollGain, liftAtZeroAlpha,
//                                ratedAltitude (ft), baseMaxLift, brakeDragFactor (ft^2),
//                                topSpeed (ft/s); and the AI's steering constants (the
//                                first FAD coefficients but the 20th): steerLeadTime (s),
//                                steerNearRange (ft), steerLateralGain (per ft),
//                                steerFarBlend, steerRollLevelGain, steerBankMatchGain,
//                                steerRollDamping, steerVerticalGain (per ft),
//                                steerPitchLevelGain, steerPitchMatchGain, steerPitchDamping,
//                                steerYawMatchGain, steerRudderSpeedGain (per ft/s),
//                                steerYawDamping, steerThrottleRangeGain (per ft),
//                                steerClosureGain (per ft/s), steerThrottleAccelGain,
//                                steerThrottleTrim, steerThrottleTrimRate, steerPitchBoost,
//                                steerPitchBoostLowQ, steerPitchBoostHighQ (lb/ft^2),
//                                steerRollBoost, steerRollBoostLowQ, steerRollBoostHighQ;
//                                and the formation guidance's own fadSideClosureTime (s)
//   fad C0 ... C19               the formation guidance's coefficients 0 to 19 (lead time s,
//                                gains, the blend distance C5 in ft, the throttle integral C17);
//                                each fills its FAD entry but C1, the sideways-closure time,
//                                which fills fadSideClosureTime (entry 1 is steerNearRange)
//
// The family's statements apply to all its members, wherever they stand in the family.
// Refuses unknown statements, wrong counts of numbers, more than 8 guns, types outside 1 to 7,
// a member outside a family and a member listed twice, naming the line.
bool ParseAeroSource(const std::string& source, std::vector<KitAeroMember>& out, std::string& error);
