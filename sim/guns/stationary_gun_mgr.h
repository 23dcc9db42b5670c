#pragma once
// The gun emplacements of a mission: one process that owns every gun and missile site. Each
// frame it takes the blast reports that destroy guns, tracks the enemy aircraft within range of
// every working gun, turns each gun's turret towards the nearest one and fires munition objects
// at it: gun rounds (kind 6) or missiles (kind 7).
#include <cstdint>
#include <memory>
#include <vector>

#include "app/kernel/process.h"
#include "sim/guns/stationary_gun.h"

class CPlaneObject;
class CSceneObject;

inline constexpr float kGunFarFromCamera = 52800.0f;  // ft; beyond it guns ignore the munition cap
inline constexpr uint32_t kSoundGunsNear = 97;        // the player is under fire within a mile
inline constexpr uint32_t kSoundGunsFar = 96;         // within three miles

class StationaryGunMgr : public CProcess {
public:
    // A process of type 21 that reads group 0x100000.
    StationaryGunMgr(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene);

    int Run() override { return ReadMsgs(); }
    // The frame's step: the aircraft list (once), the blast reports, tracking and firing; 1.
    int ReadMsgs();
    // Aims and fires `gun` at `aircraft`, `distance` feet away, as far as the cap, magazine, rate,
    // arc and turret let it.
    void UpdateGuns(CStationaryGun& gun, CPlaneObject& aircraft, float distance);

    // A blast record's point destroys guns: id 0 the first in list order within 300 ft (strength
    // 50 or more), id 1 every gun within 3000 ft (strength 100 or more).
    void HandleBlast(uint32_t id, int32_t strength, const Vector3& at);

    std::vector<WorldObjectRef> aircraft;               // taken once, in the first frame with aircraft
    std::vector<std::unique_ptr<CStationaryGun>> guns;  // in file order
    CSceneObject* scene;
    int32_t munitionLimit = 50;
    int32_t shotCounter = 0;  // the player's warning sounds go with every second shot
    float stepTime = 0.0f;
    float previousTime = 0.0f;
    float lastMissileLaunch = 0.0f;

private:
    void CollectAircraft();
    void DrainBlasts();
    void Track(CStationaryGun& gun);
    // The nearest tracked aircraft the gun may shoot at, with its distance; null for none.
    CPlaneObject* ChooseTarget(CStationaryGun& gun, float& distance);
    bool MunitionCapReached(const CStationaryGun& gun) const;
    // A round or missile from the gun along its aim; false when the scene lacks the ordnance.
    bool FireRound(CStationaryGun& gun);
    void WarnPlayer(float distance);
};
