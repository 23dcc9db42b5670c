#pragma once
// Everything a mission throws, drops or blows up: every round, shell and jettisoned store, and
// every explosion a hit, a crash, a boat or a ground target produces. The munition kind given
// at construction decides which; the object's munition force model moves it, tests what it
// hits and starts its explosion, and the object plays the explosion's frames and asks for its
// own deletion. Firing code fills in the placement and the shooter and forgets the object.
#include <array>
#include <cstdint>

#include "render/model/model.h"
#include "sim/moving/moving_object.h"
#include "sim/moving/world_object_ref.h"

inline constexpr uint32_t kCategoryMunitions = 16;
inline constexpr int32_t kShooterEffect = 99;  // the shooter id of hit, collision and target explosions
inline constexpr int kExplosionFrameCount = 280;
inline constexpr float kMaxExplosionStep = 0.25f;  // seconds

using ExplosionFrameTimes = std::array<float, kExplosionFrameCount>;

// Fills the table of the elapsed time (seconds since the impact) up to which each frame is
// shown; frames with 0.0 are never shown.
void InitExplosionFrameTimes(ExplosionFrameTimes& table);

class CExplosionObject : public CMovingObject {
public:
    // A munition or explosion of `kind` drawn from model 102 or 107; counts itself among the
    // world's live explosions. It stands at the origin until its creator places it.
    CExplosionObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                     uint32_t modelId, int32_t kind);
    ~CExplosionObject() override;

    // The per-frame step while the 3-D view is on: ages by the clock (at most 0.25 s a step),
    // runs the munition force model, plays the explosion's frames and asks for deletion after
    // the last. 0 only when the object has no instance.
    int Run() override;

    // Shows `variant` of the model and keeps it as the current one.
    void ShowVariant(int32_t variant);
    // Asks the mission launcher to delete the object.
    void RequestDeletion();
    // The developer report: the explosion statistics in five boxes, then the object's deletion.
    void ExplosionSoundReport();

    float age = 0.0f;       // seconds since construction, or since the impact once exploding
    int32_t shooterId = 0;  // handed to CheckHit; 99 for effects, the crashing aircraft's id for a crash
    float scale = 1.0f;     // explosion size of kinds 50, 51, 53, 54 and 999
    Vector3 launchPoint{};  // the kind-6 round measures its damage from here
    // The object the explosion sits on or follows; empty once that object is gone.
    WorldObjectRef hitObject;
    // The firing aircraft: an AI shooter's rounds spare its own side.
    WorldObjectRef shooter;
    uint32_t noHitTest = 0;  // a network copy: drawn only, tests nothing
    uint32_t exploding = 0;  // the frames firstFrame to lastFrame play
    int32_t currentVariant;
    float lastTime;         // execute-list clock at the last step
    float stepTime = 0.0f;  // seconds, the last step
    int32_t kind;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;

private:
    // The first frame of the range still to be shown at the elapsed time, or -1.
    int32_t FrameAt(float elapsed) const;
};

// Makes a munition when the scene holds its model, else nothing (null): a shot without its
// model would stop the frame pass, so the firing code skips it with nothing counted.
CExplosionObject* CreateMunition(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                 CSceneObject* scene, uint32_t modelId, int32_t kind);
