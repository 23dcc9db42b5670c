#pragma once
// A world object kept from one frame to the next that may be deleted meanwhile (a followed
// explosion, a turret's target, a tracked contact, a gun's list entry): the object with its
// serial number, resolved through the world's lookup by serial, which no longer finds an object
// once it is gone. Serial numbers are never reused, so a later object at the same address is
// not taken for it.
#include <cstdint>

class CGameWorld;
class CWorldObject;

class WorldObjectRef {
public:
    WorldObjectRef() = default;
    explicit WorldObjectRef(CWorldObject* object);

    // The object while it lives; null once it is gone, or when the reference is empty.
    CWorldObject* Resolve(const CGameWorld& world) const;
    void Reset() { *this = WorldObjectRef(); }
    bool Empty() const { return object_ == nullptr; }
    // The same object: the same address taken with the same serial number.
    bool operator==(const WorldObjectRef&) const = default;

private:
    CWorldObject* object_ = nullptr;
    uint32_t serial_ = 0;
};
