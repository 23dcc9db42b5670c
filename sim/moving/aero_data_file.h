#pragma once
// The layout of the aero data files ("<type>_apd.txt" in "SkyrendData\AeroData.hrk"): 409
// values, each after one label (two or three where marked below), integers where marked and
// floats elsewhere, then the end mark "AllDone". Units: feet, seconds, pounds, slugs, radians;
// positions and directions in body axes (forward, right, down). The values fill the force model
// that reads the file and its owner; an AeroValueTable says where each value goes, and values
// bound nowhere are read and dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

class PositionalReader;

namespace aero {

inline constexpr int kValueCount = 409;
inline constexpr const char* kEndMark = "AllDone";

// Positions (1 to 409) of the values the game uses.
inline constexpr int kViewDistance = 1;       // external-view camera distance, ft
inline constexpr int kTypeCode = 2;           // int
inline constexpr int kWheelHeight = 7;        // ft below the reference point
inline constexpr int kAiReferenceSpeed = 19;  // ft/s
inline constexpr int kCruiseSpeed = 21;       // knots
inline constexpr int kCruiseFuelFlow = 22;    // lb/s
inline constexpr int kFuelFlowNormal = 23;    // lb/s per unit throttle, up to throttle 0.875
inline constexpr int kFuelFlowHigh = 24;      // above throttle 0.875
inline constexpr int kApAltitudeGain = 25;    // then climb gain, pitch damping, heading gain, bank gain, roll damping
inline constexpr int kFadCoefficients = 31;   // 48 values
inline constexpr int kAiTuningFirst = 79;     // entries 0 and 1
inline constexpr int kAiTuningSecond = 81;    // entries 3 to 8
inline constexpr int kGunStationCount = 87;   // int, 0 to 8
inline constexpr int kGunBlocks = 88;         // 8 stations of kGunBlockSize values
inline constexpr int kGunBlockSize = 11;      // position (3), direction (3), turret (int), cone
                                              // cosine, muzzle speed (ft/s), munition kind (int),
                                              // helmet gun mark (int)
inline constexpr int kStoreBlocks = 176;      // weapon types 1 to 7 of kStoreBlockSize values
inline constexpr int kStoreBlockSize = 27;    // nine vectors: left, right and centre mount and
                                              // launch offset in turn, then the three directions
inline constexpr int kPushLoadGain = 365;     // g per unit of negative elevator; then the pull gain
inline constexpr int kEmptyMass = 367;        // slugs
inline constexpr int kBaseInertia = 368;      // slug ft^2 about forward, right, down
inline constexpr int kWingArea = 371;         // ft^2; 371 to 405 fill the force model's block
inline constexpr int kDamageLimit = 406;
inline constexpr int kHitBoxHalfExtent = 407;  // ft along forward, right, down

inline constexpr int kGunStationsInFile = 8;
inline constexpr int kStoreTypesInFile = 7;

// Of the FAD coefficients the AI's steering reads entries 0 to 25 and the formation guidance
// 0 and 2 to 19. Entry 1 is the steering's near range (ft), which cannot also be the guidance's
// sideways-closure time (s): with one value either the patrol and the landing or the formation
// stray, so the guidance reads that time from the first entry the steering leaves free.
inline constexpr int kFadSideClosureEntry = 26;

enum class Kind : uint8_t { Float, Int };
// What a value must satisfy; a value that breaks it is reported.
enum class Rule : uint8_t {
    Any,
    Positive,         // above 0: a value of 0 or below keeps the field's value (it is divided by)
    GunStationCount,  // clamped to 0..8: no more stations than the file's blocks
};

struct Position {
    uint8_t labels = 1;
    Kind kind = Kind::Float;
    Rule rule = Rule::Any;
    const char* name = "";  // the field, for the reports of a rule
};

// Position n of the file at index n - 1.
const std::array<Position, kValueCount>& Layout();

// Where each value of a file goes.
class ValueTable {
public:
    using Target = std::variant<std::monostate, float*, int32_t*>;

    void Bind(int position, float& field);
    void Bind(int position, int32_t& field);
    // `count` floats from `position` on into consecutive fields.
    void BindFloats(int position, float* fields, int count);
    const Target& At(int position) const { return targets_[static_cast<std::size_t>(position - 1)]; }

private:
    std::array<Target, kValueCount> targets_{};
};

// Reads the 409 values (the labels before them skipped) into their targets; `member` names
// the file in the reports of the rules.
void ReadValues(PositionalReader& in, const ValueTable& table, const char* member);

}  // namespace aero
