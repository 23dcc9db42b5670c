#pragma once
// The look of the sky for a flight: the sky dome kept centred under the main camera, the cloud
// layer, the fog, the ambient and sun lights and, without sky textures, the background colour.
// The settings are applied again whenever the sky-texture option changes.
#include <cstdint>

#include "render/scene/world_object.h"

class CEnvironmentObject : public CWorldObject {
public:
    // Sky presets: 0 with sky textures, 20 without (a plain background behind a flat dome).
    static constexpr int32_t kPresetTextured = 0;
    static constexpr int32_t kPresetPlain = 20;

    // The sky model (100) gives the dome; with the clouds option a second instance of it in
    // render list 1, variant 1, is the cloud layer.
    CEnvironmentObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                       uint32_t mask);
    ~CEnvironmentObject() override;

    // Follows the camera and applies the preset when the option changed; 0 when in error or
    // the background could not be set.
    int Run() override;

    CTransformNode* skyInstance;
    CTransformNode* cloudInstance = nullptr;
    int32_t currentPreset = -1;
    float cloudAltitude = 7900.0f;  // feet

private:
    int ApplyPreset(int32_t preset);
};
