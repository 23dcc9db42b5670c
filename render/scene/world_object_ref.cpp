#include "render/scene/world_object_ref.h"

#include "app/kernel/game_world.h"
#include "render/scene/world_object.h"

WorldObjectRef::WorldObjectRef(CWorldObject* object) : object_(object), serial_(object ? object->serial : 0) {}

CWorldObject* WorldObjectRef::Resolve(const CGameWorld& world) const {
    if (!object_) return nullptr;
    // Only the lookup's answer is used: the kept pointer may dangle.
    return static_cast<CWorldObject*>(world.FindObjectBySerial(serial_));
}
