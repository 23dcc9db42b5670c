#pragma once
// A puff or column of smoke: kinds 0 to 3 play their frames once (0 to 2 also go when far from
// the camera), kind 4 is a standing column that loops until the mission ends. It may wait
// hidden for a delay first. Boats make them and place them.
#include <cstdint>

#include "render/model/model.h"
#include "render/scene/world_object.h"

inline constexpr uint32_t kCategorySmoke = 32;
inline constexpr int kSmokeFrameCount = 56;

// The elapsed time (seconds) up to which each smoke frame is shown.
float SmokeFrameTime(int frame);
// The model variant that shows smoke frame `frame`.
int32_t SmokeVariant(int32_t frame);

class CSmokeEffectObject : public CWorldObject {
public:
    // Smoke of `kind` at the origin; a kind outside 0 to 4 has no frames and goes at its first
    // step.
    CSmokeEffectObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                       int32_t kind);

    // While the 3-D view is on: waits out the delay hidden, then plays the kind's frames by the
    // elapsed time, facing the camera from frame 24 on, and asks for deletion when done.
    int Run() override;

    int32_t currentFrame = -1;
    float lastTime;
    float step = 0.0f;  // seconds, at most 0.25
    int32_t kind;
    int32_t firstFrame = 0;
    int32_t endFrame = 0;      // one past the last frame played
    int32_t appliedScale = 1;  // the whole part of the scale kind 4 last applied
    int32_t slot = 0;          // the creator's
    int32_t creatorWord = 0;   // the creator's
    float elapsed = 0.0f;
    float delay = 0.0f;  // seconds hidden before the smoke shows
    float scale = 1.0f;  // size of the kind-4 column

private:
    void RequestDeletion();
    void ApplyColumnScale();
};
