#pragma once
// The base of every vehicle and projectile of a mission (aircraft, carriers, boats, rounds,
// dropped stores, explosions): a world object that owns its pilot and its force model, adds a
// shadow, a hit box and an object id, and declares the operations through which the mission
// loading sets it up.
//
// Names across the pieces of the design: `objectId` is the vehicle index (`VehicleIndex`),
// `hitBoxHalfExtent` the zone half sizes (`ZoneHalf*`), `scoreValue` the `ScoreValue`.
#include <array>
#include <cstdint>

#include "render/scene/world_object.h"

class CControl;
class CForce;
class CMissionData;
class CMotionInstance;
namespace aero {
class ValueTable;
}

inline constexpr uint32_t kModelShadow = 105;
// The created vehicle of each mission record (null for an empty record), by vehicle index.
using MissionObjectTable = std::array<class CMovingObject*, 32>;

class CMovingObject : public CWorldObject {
public:
    // A world object of the model `visualType` in render list 1 that also receives group 0x4000,
    // whatever `mask` says. `renderList` is not used: moving objects always stand in list 1.
    CMovingObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                  uint32_t categoryFlags, uint32_t visualType, uint32_t renderList, uint32_t mask);
    // Deletes the pilot and the force model and takes the shadow out of the scene.
    ~CMovingObject() override;

    // The mission loading's second pass: the vehicle indices of the record become objects.
    virtual void LinkMissionObjects(const MissionObjectTable& objects, CMissionData* mission, int32_t index);
    // The first pass: the start state from the record `index`.
    virtual void InitFromMission(CMissionData* mission, int32_t index);
    // The fixed restart state.
    virtual void ResetFlight();
    // The per-frame message step; 1 to go on.
    virtual int ReadMessages();

    // The fields the aero data file fills in the owner of the force model that reads it: here
    // the hit box; the aircraft adds its own.
    virtual void BindAeroValues(aero::ValueTable& table);

    // The world object's view word: the view mode in the low byte, its family (1 cockpit views,
    // 0 outside views) in the high byte.
    uint16_t ViewWordA() const { return static_cast<uint16_t>(viewMode | viewKind << 8); }
    void SetViewWordA(uint16_t word);

    CControl* control = nullptr;                // owned; null for an object without a pilot
    CForce* force = nullptr;                    // owned; null until the concrete class makes it
    CMotionInstance* motionInstance = nullptr;  // the world object's instance, when it is a motion instance
    CTransformNode* shadowInstance = nullptr;   // the shadow model's instance in list 1, or null
    int32_t shadowVariant = -1;
    int16_t viewWordB = 0;           // the view request
    int32_t viewWordC = 0;           // the view mode
    float hitBoxHalfExtent[3] = {};  // feet along forward, right, down
    int32_t objectId = -1;
    int32_t invulnerable = 0;
    int32_t scoreValue = 0;  // credits of the object's destruction event

protected:
    // Takes one of the object's own instances (besides the world object's) out of the scene and
    // clears the pointer. Nothing happens once the scene has deleted every instance itself.
    void RemoveOwnInstance(CTransformNode*& node);

private:
    bool hadInstance_ = false;
};
