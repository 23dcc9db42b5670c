// The aircraft and the ground: heights and time to the ground, touchdown, landing reports and
// the crash, the player's collisions, the shadow and the enlargement of distant aircraft.
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/aircraft_fire_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr float kTerrainQueryLimit = 8000.0f;  // ft of altitude: above it the terrain is not asked
constexpr float kProximityHigh = 30.0f;        // s
constexpr float kProximityMax = 100.0f;        // s
constexpr float kProximityMin = 0.001f;        // s
constexpr float kNoLandingArea = 999.0f;       // ft above a landing surface when there is none
constexpr float kCrashHeight = -5.1f;          // ft: what a crash sets, below CrashIntoGround's -5
constexpr uint32_t kGroundObjects = 0x204;     // ground objects and ground targets
constexpr uint32_t kToolVehicle = 25;
constexpr uint32_t kNoShadowType = 36;
constexpr int32_t kHiddenShadow = 69;  // a variant the shadow model lacks
constexpr uint16_t kCrashView = 72;
constexpr float kOffWorldX = -1000000.0f, kOffWorldY = -1000000.0f, kOffWorldZ = -20000.0f;  // ft

Vector3 Plus(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecAdd(out, a, b);
}

Vector3 Scaled(float s, const Vector3& v) {
    Vector3 out;
    return VecScaleLeft(out, s, v);
}

// The shadow's size factor by height: it grows to six times at 3000 ft and is gone at 6000.
float ShadowGrowth(float height) {
    // The factor rises and then falls: 1200 ft gives 1 + 2 = 3, and so does 4800 ft. Just under
    // 6000 ft it is back near 1, and the last branch drops it to 0 in one step.
    constexpr float kPerFoot = 1.0f / 600.0f;
    if (height < 3000.0f) return 1.0f + height * kPerFoot;
    if (height < 6000.0f) return 1.0f + (6000.0f - height) * kPerFoot;
    return 0.0f;
}

}  // namespace

// The upper bound comes before the lower one, so arguments in the usual low-high order would
// compile and clamp wrongly. A value on either bound comes back unchanged.
float ClampBetween(float value, float upper, float lower) {
    if (value > upper) return upper;
    if (value < lower) return lower;
    return value;
}

// The z axis points down: an altitude of 8000 ft is a z of -8000, and a positive Velocity.z is a
// descent. The result is a time in seconds, found by comparing the height now with the heights
// predicted 5 s and 10 s ahead along the present velocity.
void CPlaneObject::ComputeGroundProximity() {
    if (groundProximity >= 20.0f && position.z > -5000.0f) groundProximity -= 1.0f;
    if (groundProximity > kProximityHigh) groundProximity = kProximityHigh;
    // High up, fixed values replace the three terrain queries. An aircraft whose last result was
    // under 20 s is still measured above 8000 ft, so a time already running short is not
    // overwritten with 30.
    if (position.z <= -kTerrainQueryLimit && groundProximity >= 20.0f) {
        heightAboveGround = 10000.0f;
        height5s = 9999.0f;
        groundProximity = kProximityHigh;
        return;
    }
    // With no scene there is no terrain to ask: the heights stay as they were, and groundProximity
    // keeps what the steps above left in it.
    if (!scene) return;
    Vector3 normalAhead;
    scene->GetTerrainHeight(Plus(position, Scaled(10.0f, Velocity)), height10s, normalAhead, kTerrainQueryLimit);
    scene->GetTerrainHeight(Plus(position, Scaled(5.0f, Velocity)), height5s, normalAhead, kTerrainQueryLimit);
    scene->GetTerrainHeight(position, heightAboveGround, groundNormal, kTerrainQueryLimit);
    // The drops over the next 5 s and the 5 s after: a climb sees no ground coming.
    const float d5 = std::fmax(heightAboveGround - height5s, 0.0001f);
    const float d10 = std::fmax(height5s - height10s, 0.0001f);
    // The larger drop gives the shorter time. Heights of 1000, 800 and 300 ft give drops of 200
    // and 500, so the time is 1000 * 5 / 500 = 10 s, not 25. In level flight over flat ground the
    // divisor is the 0.0001 floor, and the huge quotient is cut to 100 s below.
    groundProximity = heightAboveGround * 5.0f / (d10 < d5 ? d5 : d10);
    // Close to the ground and not climbing at 10 ft/s or more, the height alone sets the time: 80
    // ft gives 2 s, whatever the sink rate. A negative height ends at the 0.001 s minimum.
    if (heightAboveGround < 100.0f && !onGround && Velocity.z > -10.0f) groundProximity = heightAboveGround * 0.025f;
    groundProximity = ClampBetween(groundProximity, kProximityMax, kProximityMin);
}

// Works from the stored heightAboveGround, so that must be current before the call. The outcome is
// a crash, a landing report or nothing, and both aircraft flown here and copies of remote ones
// pass through.
void CPlaneObject::CheckGroundContact() {
    CGameWorld* world = World();
    // The aircraft has left the ground since the last call, as wasOnGround still holds the earlier
    // state.
    if (wasOnGround && !onGround && human) {
        rumblePlaying = 0;
        SendMessage(kGroupSound, kSoundGearRumbleOff, 0, 0, 0);
    }
    int32_t headingWord = 0, runwayWord = 0;
    float surfaceHeight = kNoLandingArea;
    Vector3 areaNormal;
    // With z pointing down, adding wheelHeight moves the query point from the aircraft's position
    // to its wheels.
    if (scene)
        scene->FindAirbaseAt({position.x, position.y, position.z + wheelHeight - groundMargin}, headingWord, runwayWord,
                             surfaceHeight, areaNormal);
    wheelClearance = heightAboveGround - wheelHeight - groundMargin;

    bool touched = false;
    const bool gearOut = gearCommand != 0.0f;
    if ((wheelClearance < 5.0f || runwayWord != 0) && modelId != kToolVehicle) {
        if (onGround && runwayWord == homeRunwayWord && !rumblePlaying && human) {
            rumblePlaying = 1;
            SendMessage(kGroupSound, kSoundGearRumbleOn, 0, 0, 0);
        }
        // Sinking faster than 30 ft/s within 2 ft of the surface is a crash even on a runway with
        // the gear out.
        const bool hardLanding = gearOut && Velocity.z > 30.0f && airborne && surfaceHeight <= 2.0f;
        // Within 5 ft of the ground with no runway below counts as a crash at any speed.
        // heightAboveGround must be overwritten first, because CrashIntoGround returns at once
        // unless it is below -5.
        if (runwayWord == 0 || hardLanding) {
            touched = true;
            heightAboveGround = kCrashHeight;
            CrashIntoGround();
        } else if (gearOut && surfaceHeight <= 10.0f && speed < 10.0f && airborne) {
            touched = true;
            const MsgWord lander = static_cast<uint32_t>(objectId);
            // The same stop is reported as a landing inside the radius of a base of the aircraft's
            // own side, and with the other message elsewhere.
            if (NearBasePoint() == kAwayFromBase)
                SendMessage(kGroupMissionDirector, kDirectorEjectedAway, lander, 0, 0);
            else
                SendMessage(kGroupMissionDirector, kDirectorLanding, lander, FloatWord(1.0f), 0);
        }
    }
    // Stored last, so that the test at the top of the next call can see the change.
    wasOnGround = onGround;
    if (touched && !SimulatedHere() && world->netGame) {
        // Another machine's copy leaves this machine's world; its owner reports it.
        netPositionA = NetPosition{};
        netPositionB = NetPosition{};
        MoveOffWorld();
        // For a computer-flown copy CrashIntoGround has just set the damage above its limit; zero
        // takes that back.
        damage = 0.0f;
    }
}

// Writes the float and the double position together so that they agree. Both x and y lie beyond
// the -990000 ft that CheckWorldLimits tests, so an aircraft put here is marked removed there.
void CPlaneObject::MoveOffWorld() {
    position = {kOffWorldX, kOffWorldY, kOffWorldZ};
    positionDouble[0] = kOffWorldX;
    positionDouble[1] = kOffWorldY;
    positionDouble[2] = kOffWorldZ;
}

// Ends the flight in one of three ways: a restart in the two-player mode, the crash view for the
// player otherwise, and removal from the world for a computer-flown aircraft. Callers set
// heightAboveGround to kCrashHeight first.
void CPlaneObject::CrashIntoGround() {
    if (!(heightAboveGround < -5.0f) || modelId == kToolVehicle) return;
    CGameWorld* world = World();
    if (human) SendMessage(kGroupStickEffects, kStickImpact, 0, 0, 0);
    // An aircraft that CheckHit blew apart has had its explosion and hidden its stores already.
    if (!blownApart) {
        MakeExplosion(50, position, {0, 0, 100}, objectId, false);
        for (CTransformNode* node : {centerStoreInstance, leftStoreInstance, rightStoreInstance})
            if (node) node->visible = 0;
        EndAircraftFire(*this);
    }
    removed = 1;
    if (world->dplayActive) {
        if (human) --world->netScore;
        // The last shooter is credited with an aircraft that had not yet reached its limit.
        if (damage < damageLimit && SimulatedHere()) SendNetRecord(kNetKill, lastHitId);
    }
    if (human && world->gameMode == kModeTwoPlayer) {
        // This mode starts the flight over: the other machine gets a restart record, and neither
        // the destruction report nor the crash view follows.
        ResetFlight();
        SendNetRecord(kNetRestart, 0);
        viewWordB = 0;
        viewWordC = 0;
        viewTarget = this;
        return;
    }
    if (human) {
        // The player is named as the shooter of the own aircraft. The position stays where the
        // crash happened, and viewTarget stays on the aircraft.
        ReportDestroyed(objectId);
        if (instance) instance->visible = 0;
        SetViewWordA(kCrashView);
        viewTarget = this;
        return;
    }
    // An aircraft shot past its limit was reported by CheckHit when it crossed it, so only one
    // that flew into the ground undefeated is reported here. The event carries no details.
    if (damage < damageLimit)
        PostMissionEvent(*PostOffice(), objectId, static_cast<float>(objectId), std::unique_ptr<MissionEvent>());
    if (scene) {
        ObjectNode* aircraft = scene->CollectObjectsByMask(kCategoryAircraft);
        for (ObjectNode* node = aircraft; node; node = node->next) {
            auto* plane = dynamic_cast<CPlaneObject*>(node->object);
            if (!plane || !plane->human) continue;
            // The player watching this aircraft goes back to the own view.
            if (plane->viewTarget == this) {
                plane->viewTarget = plane;
                plane->viewWordB = 0;
            }
            break;
        }
        FreePtrNodeList(&aircraft);
    }
    MoveOffWorld();
    // Must follow the comparisons with damageLimit above, which need the damage from before the
    // crash. A limit of 100 gives 110.
    damage = 1.1f * damageLimit;
}

// The distance is taken in three dimensions, so height above the base counts against its radius.
// Bases of other sides are passed over, and the count is capped at the size of the table.
int CPlaneObject::NearBasePoint() const {
    const CGameWorld* world = World();
    const uint32_t count = world->basePointCount < uint32_t(kMaxBasePoints) ? world->basePointCount : kMaxBasePoints;
    for (uint32_t i = 0; i < count; ++i) {
        const BasePoint& base = world->basePoints[i];
        const Vector3 offset{position.x - base.x, position.y - base.y, position.z - base.z};
        if (VecLength(offset) < base.radius && static_cast<int32_t>(base.owner) == side) return kAtOwnBase;
    }
    return kAwayFromBase;
}

// Sweeps the player's path from savedPosition to position through CheckHit, the test that rounds
// use, with a radius and a damage of 0. A CPlaneObject that is struck still records the player as
// its last shooter.
void CPlaneObject::CheckCollisions() {
    if (!human || !scene) return;
    const float now = ExecuteList()->clock;
    const float start[3] = {savedPosition.x, savedPosition.y, savedPosition.z};
    const float end[3] = {position.x, position.y, position.z};
    if (!fixedStep) {
        ObjectNode* aircraft = scene->CollectObjectsByMask(kCategoryAircraft);
        for (ObjectNode* node = aircraft; node; node = node->next) {
            // These tests sit inside the loop because a collision changes lastCollisionTime: after
            // one, the other aircraft in the list are skipped for the next 15 s.
            if (onGround || !(now > 60.0f) || !(now - lastCollisionTime > 15.0f)) continue;
            CWorldObject* other = node->object;
            if (!other->CheckHit(end, 0.0f, objectId, start, 0, nullptr)) continue;
            if (invulnerable || !(damage < damageLimit) || !(now - lastCollisionTime > 15.0f)) continue;
            lastCollisionTime = now;
            auto* plane = dynamic_cast<CPlaneObject*>(other);
            if (plane && plane->IsCarrier()) {
                // Striking a carrier is fatal: the height opens the guard in CrashIntoGround, and
                // a second explosion is set 30 ft behind the aircraft.
                heightAboveGround = kCrashHeight;
                CrashIntoGround();
                MakeExplosion(51, Plus(position, Scaled(-30.0f, forward)), {}, kShooterEffect, false);
            } else {
                // The explosion follows the aircraft, which flies on unharmed.
                MakeExplosion(54, position, {}, kShooterEffect, true);
            }
        }
        FreePtrNodeList(&aircraft);
    }
    ObjectNode* ground = scene->CollectObjectsByMask(kGroundObjects);
    for (ObjectNode* node = ground; node; node = node->next) {
        if (!node->object->CheckHit(end, 0.0f, objectId, start, 0, nullptr)) continue;
        // An invulnerable player gets an explosion in place of the crash. One who is vulnerable
        // but already at the damage limit gets neither.
        if (!invulnerable && damage < damageLimit) {
            heightAboveGround = kCrashHeight;
            CrashIntoGround();
        } else if (invulnerable) {
            // Beside the aircraft, away from the world's origin.
            Vector3 away;
            VecNormalize(away, position);
            MakeExplosion(51, Plus(position, Scaled(150.0f, away)), {}, kShooterEffect, false);
        }
    }
    FreePtrNodeList(&ground);
}

void CPlaneObject::PlaceShadow() {
    if (!shadowInstance) return;
    auto* shadow = dynamic_cast<CMotionInstance*>(shadowInstance);
    const int32_t type = static_cast<int32_t>(modelId);
    // The variant is selected again only when the type changes, with shadowVariant remembering the
    // last choice.
    if (shadowVariant != type && !removed) {
        if (shadow) shadow->SelectVariant(type);
        shadowVariant = type;
    }
    if (removed || blownApart) {
        if (shadow) shadow->SelectVariant(kHiddenShadow);
        shadowVariant = kHiddenShadow;
        return;
    }
    if (modelId == kNoShadowType || !scene) return;

    int32_t headingWord = 0, runwayWord = 0;
    float areaHeight = heightAboveGround;
    Vector3 areaNormal;
    scene->FindAirbaseAt(position, headingWord, runwayWord, areaHeight, areaNormal);
    // Over an airbase the area's own height replaces the terrain's, for the shadow and for later
    // readers of heightAboveGround.
    if (headingWord != 0 && !IsCarrier())
        heightAboveGround = areaHeight;
    else
        scene->GetTerrainHeight(position, heightAboveGround, groundNormal, kTerrainQueryLimit);

    // Adding the height to z gives ground level, and 0.2 ft less lifts the shadow just clear of
    // the surface. An aircraft at z -1000 with 1000 ft below it has its shadow at -0.2.
    NodeSetPosition(shadowInstance, {position.x, position.y, position.z + heightAboveGround - 0.2f});
    Vector3 r, f;
    // Both cross products are perpendicular to the ground normal, so the shadow lies flat on a
    // slope.
    VecNormalize(r, VecCross(r, forward, groundNormal));
    VecNormalize(f, VecCross(f, r, groundNormal));
    NodeSetOrientation(shadowInstance, f, r);
    if (IsCarrier()) {
        NodeSetScale(shadowInstance, 1.0f, 1.0f, 1.0f);
        return;
    }
    const float g = ShadowGrowth(heightAboveGround);
    // Bank narrows the shadow and pitch shortens it, to a fifth at the least. At 30 degrees of
    // bank right.z is 0.5 in size, so a is 0.5; at 600 ft g is 2, and the width comes out at 1.
    const float a = std::fmax(1.0f - std::fabs(right.z), 0.2f);
    const float b = std::fmax(1.0f - std::fabs(forward.z), 0.2f);
    NodeSetScale(shadowInstance, b * g, a * g, 1.0f);
}

void CPlaneObject::ScalePartsByDistance() {
    if (!(distantPartScale > 1.0f) || !scene) return;
    const Vector3& eye = scene->Camera1().eye;
    const Vector3 offset{position.x - eye.x, position.y - eye.y, position.z - eye.z};
    const float d = VecLength(offset);
    // Outside 150 to 3000 ft the factor is 1 and is still written below, which takes back an
    // earlier enlargement.
    const float s = d > 150.0f && d < 3000.0f ? distantPartScale : 1.0f;
    if (instance) NodeSetScale(instance, s, s, s);
    if (leftStoreInstance && wingStoreType > 0 && wingStoreType < kStoreTypes) {
        NodeSetScale(leftStoreInstance, s, s, s);
        // The mount point is scaled with the store, or the enlarged store would sit away from the
        // enlarged wing: with a factor of 2, a mount 10 ft out moves to 20 ft.
        NodeSetPosition(leftStoreInstance, Scaled(s, leftMount[wingStoreType]));
        if (rightStoreInstance) {
            NodeSetScale(rightStoreInstance, s, s, s);
            NodeSetPosition(rightStoreInstance, Scaled(s, rightMount[wingStoreType]));
        }
    }
    if (centerStoreInstance && centerStoreType > 0 && centerStoreType < kStoreTypes) {
        NodeSetScale(centerStoreInstance, s, s, s);
        NodeSetPosition(centerStoreInstance, Scaled(s, centerMount[centerStoreType]));
    }
}
