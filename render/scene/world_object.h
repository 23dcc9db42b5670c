#pragma once
// The base of every process that stands in the 3-D world: aircraft, boats, projectiles,
// explosions, effects, the environment and the ground targets. It is listed in the scene,
// owns one visual instance of its model there (when the scene holds the model), carries its
// placement, its category flags and a serial number, and runs its part motions.
#include <cstdint>
#include <memory>

#include "app/kernel/posted_message.h"
#include "app/kernel/process.h"
#include "app/math/vector_math.h"
#include "render/motion/part_motion_list.h"

class CSceneObject;
class CTransformNode;
class PartMotionTarget;

// A position record of the aircraft's network code: x and y as doubles, z as a float (feet).
struct NetPosition {
    double x = -1000000.0;
    double y = -1000000.0;
    float z = -20000.0f;
};

class CWorldObject : public CProcess {
public:
    // Registers the process (type 4), takes the next serial number, lists the object in the
    // scene and asks it for an instance of the model in the render list. A model the scene does
    // not hold leaves the object without an instance; it still runs.
    CWorldObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                 uint32_t categoryFlags, uint32_t modelId, uint32_t renderList, uint32_t mask);
    // Removes the instance from its render list (deleting it) and the object from the scene;
    // running part motions are dropped without posting.
    ~CWorldObject() override;

    // Empties the queue and returns 1: an object without a Run of its own drops its messages.
    int Run() override;
    // Whether a munition moving from `startPoint` to `endPoint` (world feet) this step, widened
    // by `radius` feet, hits the object; non-zero for a hit, with the point in `hitPoint` when
    // given. Nothing hits the base object.
    virtual int CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint,
                         int32_t damage, float* hitPoint);

    // Sets both copies of the external views' distance (feet).
    void WorldObjectSetTwo(float value);
    // Starts motion kind `motionId` of the instance's model unless it runs already; the
    // completion message (null for none) goes out once all its motions have ended. 1 when
    // started; 0 when refused, the message then being freed unposted.
    int StartPartMotion(PartMotionTarget* motionInstance, int motionId, std::unique_ptr<PostedMessage> message,
                        float fixedRotationStep, float fixedLinearStep, int32_t instant);
    void StepPartMotions();

    // The scene is going away before this object: the object forgets it and the instance the
    // scene deleted, and its destructor leaves the scene alone.
    void DetachFromScene();

    PtrNode<CWorldObject>* sceneEntry = nullptr;
    CPartMotionList partMotions;
    CTransformNode* instance = nullptr;
    Vector3 eyeOffset{};  // the pilot's eye along forward, right and down, feet
    float viewDistance = 0.0f;
    float viewDistance2 = 0.0f;
    uint8_t viewMode = 0;
    uint8_t viewKind = 0;  // 1 cockpit views, 0 external views
    uint32_t hasInstance1 = 0;
    uint32_t hasInstance2 = 0;
    CWorldObject* viewTarget = nullptr;  // what the external views look at
    uint32_t renderList;
    uint32_t categoryFlags;  // 1 aircraft, 4 ground targets, 16 munitions and effects, 512 boats, ...
    uint32_t modelId;
    CSceneObject* scene;
    // World axes (x north, y east, z down); down = forward x right.
    Vector3 forward{1, 0, 0};
    Vector3 right{0, 1, 0};
    Vector3 down{0, 0, 1};
    Vector3 position{};                               // feet
    float roll = 0.0f, pitch = 0.0f, heading = 0.0f;  // radians, from the axes
    double positionDouble[3] = {};                    // kept by the moving objects
    Vector3 Velocity{};                               // ft/s, kept by the moving objects
    int32_t radiusWords[6] = {};                      // the instance's bounding radius, feet
    uint32_t serial;
    uint32_t netOwned = 0;
    NetPosition netPositionA;
    NetPosition netPositionB;
    int32_t lastHitId = -1;
};
