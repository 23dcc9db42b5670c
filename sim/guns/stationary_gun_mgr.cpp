/*
 * Runs all ground guns once per frame. ReadMsgs measures the step and applies the posted blasts,
 * then for each gun still working it refreshes the tracks, picks the nearest target and passes it
 * to UpdateGuns, where cap, magazine, rate of fire, arc and turret each can stop the shot. Blasts
 * come before tracking, so a gun destroyed in this frame no longer fires in it. Aircraft are kept
 * as references and resolved against the world at each use, because a plane may be gone by the
 * next frame. The step time, the missile spacing and the warning counter are shared by all guns.
 */
#include "sim/guns/stationary_gun_mgr.h"

#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/blast_report.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "platform/base/runtime.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr float kTrackingBox = 52800.0f;         // ft north or east beyond which nothing is tracked
constexpr float kMissileMinimumRange = 2640.0f;  // ft
constexpr float kMissileSpacing = 3.0f;          // s between any two missile launches
constexpr float kAlignedWithin = 2.0f;           // degrees
constexpr float kFastTurnAbove = 45.0f;          // degrees of turn left
constexpr float kFastTurnRate = 45.0f;           // degrees per second
constexpr float kNearWarning = 5280.0f;          // ft
constexpr float kFarWarning = 15840.0f;          // ft
constexpr float kNearestBlastRange = 300.0f;
constexpr float kAreaBlastRange = 3000.0f;
constexpr int32_t kNearestBlastStrength = 50;
constexpr int32_t kAreaBlastStrength = 100;
constexpr float kRadiansToDegrees = 57.2957795f;
constexpr int32_t kGunRoundKind = 6;
constexpr int32_t kMissileKind = 7;

float Distance(const Vector3& a, const Vector3& b) {
    Vector3 d;
    return VecLength(VecSub(d, a, b));
}

// The turret turns towards `bearing` (not folded into +-180 degrees, so it may take the long
// way round); true once it points there.
bool TurnTurret(CStationaryGun& gun, float bearing, float stepTime) {
    // With the turret at 350 and a bearing of 10 the difference is -340, so it turns down through
    // 180 rather than up across north.
    const float delta = bearing - gun.azimuth;
    // Within the tolerance the turret stays where it is and counts as aligned; the round flies
    // along the gun's aim, not along the azimuth.
    if (std::fabs(delta) <= kAlignedWithin) return true;
    const float step = (delta <= kFastTurnAbove ? gun.turnRate : kFastTurnRate) * stepTime;
    bool aligned = false;
    if (delta > 0.0f) {
        // The step is cut off at the bearing so that the turret cannot swing past it: from 80
        // towards 90 at 15 degrees per second, a step of 0.1 s gives 81.5, not yet aligned.
        if (gun.azimuth + step <= bearing)
            gun.azimuth += step;
        else
            gun.azimuth = bearing, aligned = true;
    } else {
        if (bearing <= gun.azimuth - step)
            gun.azimuth -= step;
        else
            gun.azimuth = bearing, aligned = true;
    }
    if (gun.azimuth < 0.0f)
        gun.azimuth += 360.0f;
    else if (gun.azimuth > 360.0f)
        gun.azimuth -= 360.0f;
    return aligned;
}

}  // namespace

StationaryGunMgr::StationaryGunMgr(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                   CSceneObject* gunScene)
    : CProcess(world, executeList, postOffice, kTypeGunManager, 0, kGroupGuns), scene(gunScene) {}

int StationaryGunMgr::ReadMsgs() {
    const float now = ExecuteList()->clock;
    stepTime = now - previousTime;
    previousTime = now;
    if (aircraft.empty()) CollectAircraft();
    // Blasts are drained even without guns, so that their records are freed.
    DrainBlasts();
    for (auto& gun : guns) {
        // Destroyed guns stay in the list and are only passed over, which keeps the order and the
        // ids of the others.
        if (!gun->Working()) continue;
        Track(*gun);
        float distance = 0.0f;
        CPlaneObject* target = ChooseTarget(*gun, distance);
        // A firing range of 0 or below would divide the rate of fire by nothing: such a gun
        // never fires.
        if (target && gun->firingRange > 0.0f && distance <= gun->firingRange) UpdateGuns(*gun, *target, distance);
    }
    return 1;
}

void StationaryGunMgr::CollectAircraft() {
    if (!scene) return;
    ObjectNode* list = scene->CollectObjectsByMask(kCategoryAircraft);
    for (ObjectNode* n = list; n; n = n->next) aircraft.emplace_back(n->object);
    // The references outlive the node list, which is needed only for this copy.
    FreePtrNodeList(&list);
}

void StationaryGunMgr::DrainBlasts() {
    // A message with group 0 marks the end of the queue; messages of other groups or ids are taken
    // out and dropped.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group != kGroupGuns || (m.id != kBlastNearest && m.id != kBlastArea)) continue;
        // A mission file's timed message may post these ids without a record.
        const std::unique_ptr<BlastReport> record(WordPtr<BlastReport>(m.p3));
        if (record) HandleBlast(m.id, record->kind, Vector3{record->x, record->y, record->z});
    }
}

void StationaryGunMgr::HandleBlast(uint32_t id, int32_t strength, const Vector3& at) {
    if (id == kBlastNearest && strength >= kNearestBlastStrength) {
        for (auto& gun : guns)
            if (Distance(gun->position, at) <= kNearestBlastRange) {
                // Destroy lifts the damage to one above the limit, so Working turns false and
                // ReadMsgs skips the gun from this frame on.
                gun->Destroy();
                return;
            }
    } else if (id == kBlastArea && strength >= kAreaBlastStrength) {
        for (auto& gun : guns)
            if (Distance(gun->position, at) <= kAreaBlastRange) gun->Destroy();
    }
}

void StationaryGunMgr::Track(CStationaryGun& gun) {
    const float now = ExecuteList()->clock;
    // Records of aircraft that have gone are dropped first.
    gun.tracks.remove_if([this](const GunTrack& t) { return !t.aircraft.Resolve(*World()); });
    for (const WorldObjectRef& ref : aircraft) {
        auto* plane = dynamic_cast<CPlaneObject*>(ref.Resolve(*World()));
        if (!plane || plane->side == gun.side) continue;
        auto track = gun.tracks.begin();
        while (track != gun.tracks.end() && track->aircraft.Resolve(*World()) != plane) ++track;
        const bool tracked = track != gun.tracks.end();
        Vector3 offset;
        VecSub(offset, plane->position, gun.position);
        // Only the north and east offsets are tested here, whatever the height. The box also
        // bounds a tracking range larger than itself.
        if (std::fabs(offset.x) >= kTrackingBox || std::fabs(offset.y) >= kTrackingBox) {
            if (tracked) gun.tracks.erase(track);
            continue;
        }
        const float d = VecLength(offset);
        // At exactly the tracking range none of the three cases applies: a tracked plane keeps its
        // record and old distance, and an untracked one is not added.
        if (d < gun.trackingRange && tracked)
            track->distance = d;
        else if (d > gun.trackingRange && tracked)
            gun.tracks.erase(track);
        else if (d < gun.trackingRange)
            gun.tracks.push_back({WorldObjectRef(plane), now, d});
    }
}

CPlaneObject* StationaryGunMgr::ChooseTarget(CStationaryGun& gun, float& distance) {
    // A missile site with more than one aircraft in range leaves the very near ones alone.
    const bool skipNear = gun.kind == kGunKindMissileSite && gun.tracks.size() >= 2;
    const GunTrack* best = nullptr;
    float bestDistance = 999999.0f;
    for (const GunTrack& t : gun.tracks) {
        // With aircraft at 2000 and 5000 ft a missile site picks the one at 5000. A lone aircraft
        // at 2000 ft is still returned, and UpdateGuns then withholds the missile.
        if (skipNear && t.distance < kMissileMinimumRange) continue;
        if (t.distance < bestDistance) best = &t, bestDistance = t.distance;
    }
    if (!best) return nullptr;
    distance = best->distance;
    return dynamic_cast<CPlaneObject*>(best->aircraft.Resolve(*World()));
}

void StationaryGunMgr::UpdateGuns(CStationaryGun& gun, CPlaneObject& target, float distance) {
    const float now = ExecuteList()->clock;
    if (MunitionCapReached(gun)) return;
    // Reloading happens only here, so it needs a target in firing range and a free munition cap.
    // The frame that refills the magazine does not fire; the next one may.
    if (gun.roundsLeft <= 0 && !gun.unlimited) {
        if (now - gun.lastShotTime > gun.reloadTime) gun.roundsLeft = gun.magazineSize;
        return;
    }
    const float r = distance / gun.firingRange;
    // One draw from 0.00 to 0.99 serves three purposes below: extra delay, whether the shot
    // scatters, and the signs of the scatter.
    const float q = float(platform::Rand() % 100) * 0.01f;
    // The interval grows linearly with distance. With the default 1 s at zero range and 2 s at the
    // limit, half the range gives 1.5 s plus the draw, so 1.50 to 2.49 s.
    if (now - gun.lastShotTime <= q + gun.intervalAtZero + (gun.intervalAtRange - gun.intervalAtZero) * r) return;

    Vector3 offset;
    VecSub(offset, target.position, gun.position);
    float bearing = std::atan2(offset.y, offset.x) * kRadiansToDegrees;
    if (bearing < 0.0f) bearing += 360.0f;
    // Both tests must hold, so an arc needs a start below its end; the bounds themselves are
    // outside it.
    if (!(gun.arcStart < bearing && bearing < gun.arcEnd)) return;
    // The turret turns before the missile limits are applied, so a site follows its target while
    // it waits to launch.
    const bool aligned = TurnTurret(gun, bearing, stepTime);
    const bool missile = gun.kind == kGunKindMissileSite;
    const bool allowed = !missile || (now - lastMissileLaunch >= kMissileSpacing && distance >= kMissileMinimumRange);
    if (!aligned || !allowed) return;

    // The distance the target covers while the round flies: at 500 ft/s and 15000 ft away, a 15000
    // ft/s round takes 1 s and the lead is 500 ft.
    const float lead = VecLength(target.Velocity) * distance / gun.muzzleSpeed;
    Vector3 scatter{};
    // An accuracy of 0.6 scatters the shots whose draw is below 0.4. At half range the error is
    // 0.5 * 200 + 40 = 140 ft on each axis; a draw of 0.25 gives k = 25, which is odd and
    // divisible by 5 but not by 3, so the scatter is (140, -140, 140).
    if (q < 1.0f - gun.accuracy) {
        const float e = r * 200.0f + 40.0f;
        const int32_t k = platform::TruncateOr<int32_t>(q * 100.0f, 0);
        scatter = {k % 2 == 0 ? -e : e, k % 5 == 0 ? -e : e, k % 3 == 0 ? -e : e};
    }
    Vector3 heading, aimPoint;
    VecNormalize(heading, target.Velocity);
    VecAdd(aimPoint, target.position, VecScaleRight(aimPoint, heading, lead));
    VecAdd(aimPoint, aimPoint, scatter);
    VecSub(gun.aim, aimPoint, gun.position);

    if (missile) lastMissileLaunch = now;
    // Without a round the magazine and the shot time stay as they were, so the gun may try again
    // in the next frame.
    if (!FireRound(gun)) return;
    --gun.roundsLeft;
    gun.lastShotTime = now;
    if (target.IsHuman()) WarnPlayer(distance);
}

bool StationaryGunMgr::MunitionCapReached(const CStationaryGun& gun) const {
    // Without a camera there is no eye to measure from, and the cap is not applied.
    if (World()->liveExplosions < munitionLimit || !scene || !scene->camera1) return false;
    return Distance(gun.position, scene->camera1->eye) <= kGunFarFromCamera;
}

bool StationaryGunMgr::FireRound(CStationaryGun& gun) {
    CExplosionObject* round = CreateMunition(World(), ExecuteList(), PostOffice(), scene, kModelOrdnance,
                                             gun.kind == kGunKindMissileSite ? kMissileKind : kGunRoundKind);
    if (!round) return false;
    round->shooterId = gun.id;
    round->position = round->launchPoint = gun.position;
    VecNormalize(round->forward, gun.aim);
    // A right axis without a vertical part keeps the round free of roll: forward (1, 0, 0) gives
    // right (0, 1, 0) and down (0, 0, 1).
    VecNormalize(round->right, Vector3{-round->forward.y, round->forward.x, 0.0f});
    VecCross(round->down, round->forward, round->right);
    VecScaleRight(round->Velocity, round->forward, gun.muzzleSpeed);
    return true;
}

void StationaryGunMgr::WarnPlayer(float distance) {
    // The first shot only raises the counter; the second resets it and may sound, but from 15840
    // ft on it stays silent.
    if (++shotCounter <= 1) return;
    shotCounter = 0;
    if (distance < kNearWarning)
        SendMessage(kGroupSound, kSoundGunsNear, 0, 0, 0);
    else if (distance < kFarWarning)
        SendMessage(kGroupSound, kSoundGunsFar, 0, 0, 0);
}
