#pragma once
// Every surface vehicle of a mission that is not an aircraft: the attack boats, freighters and
// patrol boats of both sides and the Daduz hover tank (visual types 26 to 32). A boat is a
// target that keeps the place and attitude of its mission record: it neither steers, fires nor
// moves. Hits add damage; past half its limit it burns, at the limit it reports its destruction
// to the mission director and has the gun emplacements around it destroyed, past the limit it
// sinks and its per-frame work stops.
//
// Units: feet, seconds, radians, slugs; world axes x north, y east, z down. The moving object's
// `objectId` is the boat's vehicle index, `hitBoxHalfExtent` its zone half sizes (along forward,
// right, down) and `scoreValue` the credits of its destruction event.
#include <cstdint>

#include "sim/moving/moving_object.h"

inline constexpr uint32_t kCategoryBoat = 0x200;
inline constexpr int kBoatZoneCapacity = 20;
inline constexpr int kBoatGunStations = 8;
inline constexpr const char* kBoatsArchive = "SkyrendData\\BoatsData.hrk";

// One gun station as the carrier member gives it to the boat model; no boat behaviour reads it.
struct BoatGunStation {
    Vector3 position{};  // ft, body axes
    Vector3 direction{};
    int32_t turret = 0;
    float coneCos = 0.0f;
    float muzzleSpeed = 0.0f;  // ft/s
    int32_t kind = 0;
};

class CBoatObject : public CMovingObject {
public:
    // A moving object of category 0x200 in render list 1 at the origin, level and heading north,
    // with ten zones of 100 ft over its 1000 ft. A model without a variant 0 is reported; the
    // boat is still made.
    CBoatObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                uint32_t visualType);

    // Places the instance, burns and sinks; 1 always. Nothing while the 3-D view is off, once
    // the boat has sunk, or while it has no control object and force model (its data failed).
    int Run() override;
    // Whether the step of a munition from `startPoint` to `endPoint` hits the boat: its model's
    // collision zones when the hit-test level has them, else its own zone boxes. A hit adds the
    // damage; reaching the limit sends the destruction event and the blast report once.
    int CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint, int32_t damage,
                 float* hitPoint) override;
    // The boat file of its visual type, then the record's side, position, attitude and speed,
    // and the boat's control object and force model.
    void InitFromMission(CMissionData* mission, int32_t index) override;

    // Lays out ZoneCount zones along the hull from Length and the zone half length, from the bow.
    void ComputeZones();

    Vector3 BodyVelocity{};  // ft/s; read only by the boat model
    float Inertia[3] = {};
    float Mass = 0.0f;   // slugs
    Vector3 ForceSum{};  // lb; summed, never integrated
    Vector3 MomentSum{};
    float ForceMass = 0.0f;       // the mass the boat model weighs: the boat's Mass once set up
    int32_t Side = 0;             // 0 USA, 1 Daduz
    int32_t GunStationCount = 0;  // as the file gives it; nothing reads it
    BoatGunStation GunStations[kBoatGunStations];
    float DamageLimit = 100.0f;
    float Damage = 0.0f;
    float Length = 1000.0f;                     // ft
    float ZoneOffsets[kBoatZoneCapacity] = {};  // ft forward of position
    int32_t ZoneCount = 0;
    uint32_t Sunk = 0;
    Vector3 HitPoint{};  // world ft
    uint32_t SmokeStarted = 0;

private:
    // Reads the boat file `member` of the open archive; false when the member cannot be opened.
    bool ReadBoatFile(class HarrikFile& archive, const char* member);
    bool HitsModelZones(const Vector3& start, const Vector3& end);
    bool HitsOwnZones(const Vector3& start, const Vector3& end, float radius);
    void ReportDestruction(int32_t shooterId);
    void PlaceInstance();
    // An explosion `explosionRise` and a smoke column `smokeRise` feet above `at`.
    void MakeEffects(const Vector3& at, float explosionRise, float smokeRise, float smokeSize);
    void Burn();
    void Sink();
};
