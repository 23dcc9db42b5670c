#pragma once
// The force model of an explosion object: by the munition's kind it flies a round, a flak
// shell or a falling store, tests what the munition hits, starts its explosion (look, sound,
// statistics), keeps an explosion on the object it follows and turned to the camera, and asks
// for the deletion of a munition that outlived its lifetime without exploding.
#include <cstdint>

#include "sim/moving/force.h"

class CExecuteList;
class CExplosionObject;
class CSceneObject;
class CWorldObject;

class CMunitionForce : public CForce {
public:
    explicit CMunitionForce(CExplosionObject* munition);
    ~CMunitionForce() override;

    // One step of the owner, after it has set its step time and aged by it.
    void ApplyForces() override;

    CExplosionObject* munition;
    CSceneObject* scene;
    int32_t hitDamage = 0;    // handed to CheckHit
    float hitRadius = 20.0f;  // feet, handed to CheckHit
    Vector3 referenceUp{0, 0, -1};
    float lifetime = 6.0f;  // seconds a munition flies before it goes
    CExecuteList* clock;    // the sound gates read its clock

private:
    void RoundStep();
    void FadingRoundStep();
    void FlakShellStep();
    void FallingStoreStep();
    void CrashExplosionStep();
    void HitExplosionStep();
    void TargetExplosionStep();
    void FlakBurstStep();

    // Tests the scene's objects of `category` in order until one is hit; the hit object.
    CWorldObject* HitFirst(uint32_t category, const Vector3& from, bool sideTest);
    void StrikeObject(int r);
    void StrikeGroundTarget(const Vector3& from);
    void StrikeTerrain();

    void Fly(Vector3& from);
    void FlightAxes();
    // The explosion, once started, on the object it follows or drifting on the ground.
    void FollowOrDrift(float raise);
    void FaceCameraLevel();
    void FaceCamera();
    void LiftOutOfGround();
    void StartExplosion(int32_t first, int32_t last);
    void ExpireAfter(float seconds);

    float GroundHeight(const Vector3& at) const;
    float EyeDistance(const Vector3& at) const;
    void Sound(uint32_t id) const;
    float Now() const;
};
