// Weapons release: the wing and centre stores, their jettison, and the fixed guns. Every round or dropped
// store is a new explosion object that the world owns from then on.
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"
#include "sim/stores/weapon_record.h"

namespace {

constexpr uint32_t kRoundModel = 102;
constexpr uint32_t kStoreModel = 107;
constexpr float kTimeOfFlightRange = 1584.0f;  // ft, without a close air track
constexpr float kFeetPerMile = 5280.0f;

// The wing-store projectile and its sound by store type.
int32_t WingRoundKind(int32_t type) { return type == 2 ? 1 : type == 6 ? 11 : 5; }

// The caller has already ruled out type 0, so the default serves the loaded types without a case
// of their own, such as 4.
int32_t WingJettisonKind(int32_t type) {
    switch (type) {
        case 1: return 30;
        case 2: return 31;
        case 3: return 32;
        case 5: return 34;
        case 6: return 35;
        default: return 36;
    }
}

uint32_t GunSound(int32_t kind) {
    return kind == 2 ? kSoundHeavyRound : kind == 3 ? kSoundCannonRound : kSoundLightRound;
}

}  // namespace

// The row only indexes kindInterval and kindFuelCost. The round itself is still launched with the
// station's own kind, so kind 21 fires at row 1's rate and cost but stays kind 21.
int CPlaneObject::KindRow(int32_t kind) {
    // Gun stations may carry kinds the internal-store table has no row for (7, 21, 22, 52, 200): they take
    // the light gun's row.
    return kind >= 0 && kind < kMunitionKinds ? kind : 1;
}

// Rotation only: b.x counts along forward, b.y along right and b.z along down. Mounts and muzzles
// need the aircraft position added afterwards; launch directions are used as they come out.
Vector3 CPlaneObject::BodyToWorld(const Vector3& b) const {
    return {b.x * forward.x + b.y * right.x + b.z * down.x, b.x * forward.y + b.y * right.y + b.z * down.y,
            b.x * forward.z + b.y * right.z + b.z * down.z};
}

int32_t CPlaneObject::NetShooterId() const { return World()->netSlotBase + objectId; }

// Returns null when no round could be made. Callers must test that before they charge ammunition,
// fuel or the release time, so that a failed launch costs nothing and is tried again on a later
// call.
CExplosionObject* CPlaneObject::LaunchRound(int32_t kind, const Vector3& start, const Vector3& course,
                                            float launchSpeed, int32_t shooterId) {
    CExplosionObject* round = CreateMunition(World(), ExecuteList(), PostOffice(), scene, kRoundModel, kind);
    if (!round) return nullptr;
    round->position = start;
    // The launch frame: forward along the course, right level, down completing it.
    round->forward = course;
    // Swapping x and y and negating one gives a horizontal vector at right angles to the course. A
    // course of {1, 0, 0} gives right {0, 1, 0}, and the cross product then gives down {0, 0, 1}.
    VecNormalize(round->right, Vector3{-course.y, course.x, 0.0f});
    VecCross(round->down, round->forward, round->right);
    // The launch speed is relative to the aircraft: at 800 ft/s, a round launched straight ahead
    // at 3000 leaves at 3800.
    VecAdd(round->Velocity, Velocity, Vector3{course.x * launchSpeed, course.y * launchSpeed, course.z * launchSpeed});
    round->shooterId = shooterId;
    round->shooter = WorldObjectRef(this);
    return round;
}

// The store gets no launch speed: it starts at its mount with the aircraft's attitude and
// velocity. It sends its own network record, so the jettison code must not send another.
CExplosionObject* CPlaneObject::DropStore(int32_t kind, const Vector3& mount) {
    CExplosionObject* store = CreateMunition(World(), ExecuteList(), PostOffice(), scene, kStoreModel, kind);
    if (!store) return nullptr;
    VecAdd(store->position, position, BodyToWorld(mount));
    store->forward = forward;
    store->right = right;
    store->down = down;
    store->Velocity = Velocity;
    store->shooterId = NetShooterId();
    if (human && World()->dplayActive) SendWeapon(kind, *store, LeadPoint(store->position));
    return store;
}

// Moves the point by the aircraft's velocity alone; the round's launch speed plays no part.
Vector3 CPlaneObject::LeadPoint(const Vector3& point) const {
    return {point.x + Velocity.x * kReleaseLead, point.y + Velocity.y * kReleaseLead,
            point.z + Velocity.z * kReleaseLead};
}

void CPlaneObject::SendWeapon(int32_t kind, const CWorldObject& round, const Vector3& at) {
    SendWeaponRecord(*this, {NetShooterId(), kind, at, round.Velocity, World()->netClock});
}

// The order matters: wing releases, wing jettison, centre release, centre jettison. The centre
// release returns early, so an armed centre store with rounds left holds back its own jettison but
// not the wing's.
void CPlaneObject::FireWeapons(int32_t trigger, int32_t jettisonAllowed) {
    if (!trigger || fixedStep) return;
    // Nobody sets the arming switches for these aircraft, so whatever is loaded is armed on each
    // trigger call.
    if (!human) {
        if (wingStoreType) leftArmed = rightArmed = 1;
        if (centerStoreType) centerArmed = 1;
    }
    const float now = ExecuteList()->clock;
    const bool sendRecords = human && World()->dplayActive;

    // The count and release time are references, so both wings share this body yet keep separate
    // stocks and timers. Both change only after a round exists. A step larger than the remainder
    // leaves a negative count, which the first test treats as empty.
    auto releaseWing = [&](int32_t armed, int32_t& count, int32_t step, float& lastRelease, const Vector3& offset,
                           const Vector3& unit, float launchSpeed) {
        if (!armed || count <= 0 || !wingStoreType || !(now - lastRelease > wingReleaseInterval)) return;
        const int32_t kind = WingRoundKind(wingStoreType);
        Vector3 start;
        VecAdd(start, position, BodyToWorld(offset));
        // Records are sent only for a human, so a start moved ahead here is not moved a second
        // time by the LeadPoint in the record.
        if (!human) start = LeadPoint(start);
        CExplosionObject* round = LaunchRound(kind, start, BodyToWorld(unit), launchSpeed, NetShooterId());
        if (!round) return;
        if (human) SendMessage(kGroupSound, kind == 5 ? kSoundRocket : kSoundLightRound, 0, 0, 0);
        count -= step;
        lastRelease = now;
        if (sendRecords) SendWeapon(kind, *round, LeadPoint(start));
    };
    releaseWing(leftArmed, leftStoreCount, leftReleaseStep, leftLastRelease, leftLaunchOffset[wingStoreType],
                leftLaunchUnit, leftLaunchSpeed);
    releaseWing(rightArmed, rightStoreCount, rightReleaseStep, rightLastRelease, rightLaunchOffset[wingStoreType],
                rightLaunchUnit, rightLaunchSpeed);

    // Both sides go together. The type selects the kind and the mounts, so it is cleared only
    // after the drops; once it is 0, neither a release nor a second jettison can pass its test.
    // The external fuel leaves with the stores.
    if (wingJettisonArmed && wingStoreType && jettisonAllowed) {
        const int32_t kind = WingJettisonKind(wingStoreType);
        DropStore(kind, leftMount[wingStoreType]);
        DropStore(kind, rightMount[wingStoreType]);
        DropStoreInstance(leftStoreInstance);
        DropStoreInstance(rightStoreInstance);
        leftStoreCount = rightStoreCount = 0;
        leftStoreWeight = rightStoreWeight = 0.0f;
        wingJettisonArmed = 0;
        externalFuel = 0.0f;
        wingStoreType = 0;
        SendMessage(kGroupMissionDirector, kDirectorWingStoreReleased, static_cast<MsgWord>(objectId),
                    FloatWord(static_cast<float>(objectId)), 0);
    }

    if (centerArmed && centerStoreCount >= 1) {
        // Waiting for the interval also returns, so the centre jettison below is reached only when
        // the centre is disarmed or its count is below 1.
        if (!(now - centerLastRelease > centerReleaseInterval)) return;
        const int32_t kind = centerStoreType == 7 ? 9 : 8;
        Vector3 start;
        VecAdd(start, position, BodyToWorld(centerLaunchOffset[centerStoreType]));
        if (!human) start = LeadPoint(start);
        CExplosionObject* round =
            LaunchRound(kind, start, BodyToWorld(centerLaunchUnit), centerLaunchSpeed, NetShooterId());
        if (!round) return;
        if (human) SendMessage(kGroupSound, kind == 9 ? kSoundCenterCannon : kSoundCenterStore, 0, 0, 0);
        centerStoreCount -= centerReleaseStep;
        // Every centre release travels as kind 8; the receivers make that kind.
        if (sendRecords) SendWeapon(8, *round, LeadPoint(start));
        centerLastRelease = now;
        return;
    }

    if (centerJettisonArmed && centerStoreType && jettisonAllowed) {
        DropStore(centerStoreType == 7 ? 36 : 33, centerMount[centerStoreType]);
        DropStoreInstance(centerStoreInstance);
        centerStoreCount = 0;
        centerStoreWeight = 0.0f;
        centerJettisonArmed = 0;
        centerStoreType = 0;
        SendMessage(kGroupMissionDirector, kDirectorCenterStoreReleased, static_cast<MsgWord>(objectId),
                    FloatWord(static_cast<float>(objectId)), 0);
    }
}

// The stop sounds go out once per burst: triggerHeld clears gunSoundsStopped, and the first idle
// call with triggerHeld clear sends them and sets it again. Running out of fuel with the trigger
// still held therefore sends no stop until release.
void CPlaneObject::FireGuns(int32_t trigger) {
    if (triggerHeld) gunSoundsStopped = 0;
    if (!trigger || gunStationCount <= 0 || internalFuel <= 0.0f || fixedStep) {
        if (!triggerHeld && !gunSoundsStopped) {
            for (uint32_t stop : {kSoundGunStopA, kSoundGunStopB, kSoundGunStopC})
                SendMessage(kGroupSound, stop, 0, 0, 0);
            gunSoundsStopped = 1;
        }
        return;
    }
    const float now = ExecuteList()->clock;
    const int stations = GunStations();
    for (int i = 0; i < stations; ++i) {
        const int32_t kind = gunKind[i];
        const int row = KindRow(kind);
        // Kind 0 is an empty station, and stations with gunTurret set are passed over here. Each
        // station has its own last-shot time, so guns of different rates fire independently.
        if (!kind || gunArmed[i] != 1 || gunTurret[i] || !(now - gunLastShot[i] > kindInterval[row])) continue;
        // The speed divides the range below, so it is raised to at least 1 and stored back in the
        // station.
        if (gunMuzzleSpeed[i] <= 0.0f) gunMuzzleSpeed[i] = 1.0f;
        const float muzzleSpeed = gunMuzzleSpeed[i];
        // A copy, so that the lead does not build up in the station's direction from shot to shot.
        Vector3 direction = gunDirection[i];
        if (masterMode == 1) {
            // Lead the own turn by the rounds' time of flight to the selected close target.
            float flight = kTimeOfFlightRange / muzzleSpeed;
            // The distance is in miles: 0.5 is 2640 ft, which at 3300 ft/s takes 0.8 s. Without a
            // target inside one mile the fixed range gives 0.48 s.
            if (selectedAirTrack && selectedAirTrack->distance < 1.0f)
                flight = selectedAirTrack->distance * kFeetPerMile / muzzleSpeed;
            // Rate times flight time is the angle turned: 0.1 rad/s over 0.8 s shifts the aim
            // about 0.08 to the right. The next line negates its rate because body z points down.
            direction.y += std::sin(bodyRates.z * flight);
            direction.z += std::sin(-bodyRates.y * flight);
        }
        Vector3 start;
        VecAdd(start, position, BodyToWorld(gunPosition[i]));
        CExplosionObject* round = LaunchRound(kind, start, BodyToWorld(direction), muzzleSpeed, NetShooterId());
        if (!round) continue;
        if (human && !removed) SendMessage(kGroupSound, GunSound(kind), 0, 0, 0);
        // Unlike the stores, gun rounds are also sent for aircraft that are not human.
        if (World()->dplayActive) SendWeapon(kind, *round, LeadPoint(start));
        if (World()->onlineActive && human && gunArmed[i]) gunFiredMark[i] = 1;
        // Guns draw on the internal fuel. It is tested only on entry, so stations later in this
        // pass still fire after it reaches zero, and the next call stops.
        internalFuel -= kindFuelCost[row];
        if (internalFuel < 0.0f) internalFuel = 0.0f;
        gunLastShot[i] = now;
    }
}
