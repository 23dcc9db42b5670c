// What a hit does to an aircraft: the hit tests, damage and its ownership in peer-session
// games, hit sounds and the white flash, the player's system failures, the kill report and
// record, the uncontrolled fall of a killed computer-flown aircraft, and spawn protection.
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "platform/base/float_convert.h"
#include "platform/base/runtime.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/aircraft_fire_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr uint32_t kCarrierTypes[] = {8, 16};
constexpr float kBoxWindow = 300.0f;      // ft: the end point must lie this near on every axis
constexpr int32_t kOwnerShooterIds = 32;  // below: shooters whose hits every machine counts
constexpr int32_t kGunShooterIds = 1000;  // and up: the stationary guns
constexpr float kFlashLength = 0.7f;      // s
constexpr float kFlashWeakEnd = 0.6f;     // s
constexpr float kFireDamageShare = 0.95f;
constexpr float kSpawnProtection = 20.0f;  // s
constexpr float kOffWorld = -990000.0f;    // ft

// System numbers of the director's failure event.
enum FailedSystem : int32_t {
    kEngineFire = 0,
    kPower = 1,
    kGear = 2,
    kFlaps = 3,
    kSpeedBrake = 4,
    kComputer = 5,
};

float Dot(const Vector3& a, const Vector3& b) { return VecDot(a, b); }

Vector3 Minus(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecSub(out, a, b);
}

// 1 to 100, as every roll of this code draws it.
int Roll() { return platform::Rand() % 100 + 1; }

}  // namespace

bool CPlaneObject::IsCarrier() const {
    for (uint32_t type : kCarrierTypes)
        if (modelId == type) return true;
    return false;
}

// Outside a peer session this machine simulates all aircraft. Within one, netOwned tells its own
// from the copies of others.
bool CPlaneObject::SimulatedHere() const {
    const DPlayInfo* info = World()->dplayInfo;
    const bool session = info && info->directPlay;
    return !session || netOwned != 0;
}

// Tests the segment from startPoint to endPoint against the aircraft and, on a hit, applies all
// its effects. Returns 1 for a hit even when no damage is added, as for an invulnerable aircraft,
// and 0 for a miss. A removed or blown-apart aircraft cannot be hit.
int CPlaneObject::CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint,
                           int32_t hitDamage, float* hitPoint) {
    if (removed || blownApart) return 0;
    CGameWorld* world = World();

    // Into the shooters' numbering, so that the aircraft's own rounds pass through it. The
    // holder's fourth word is the host flag.
    int32_t ownId = objectId;
    const DPlayInfo* info = world->dplayInfo;
    if (info && info->directPlay && info->connected == 0) {
        // With a slot base of 8 and 4 slots per machine, an aircraft flown here with id 2 becomes
        // 10, while a copy with id 9 becomes 1.
        if (SimulatedHere())
            ownId += world->netSlotBase;
        else if (ownId >= world->netSlotBase && ownId < world->netSlotBase + world->netSlotsPerMachine)
            ownId -= world->netSlotBase;
    }
    if (ownId == shooterId) return 0;

    const Vector3 end{endPoint[0], endPoint[1], endPoint[2]};
    const Vector3 start{startPoint[0], startPoint[1], startPoint[2]};
    Vector3 dir;
    VecNormalize(dir, Minus(end, start));

    // Stays at the start of the segment when the box test below decides, so hitPoint then receives
    // that; the zone test gives the real point of entry.
    Vector3 point = start;
    const bool zoned = motionInstance && motionInstance->HitTestLod() && !motionInstance->HitTestLod()->zones.empty();
    const bool realistic = world->normalDamage == 0 && world->netGame == 0;
    // Carriers use their zones in all games, other aircraft only with normal damage off and
    // outside net games. A model without zones falls back to the box.
    if (zoned && (IsCarrier() || realistic)) {
        // Passed in as the direction and read back as the point of the hit.
        Vector3 zoneHit = dir;
        if (motionInstance->IntersectSegment(start, end, zoneHit) < 0) return 0;
        point = zoneHit;
    } else {
        const Vector3 a = Minus(position, end);
        const Vector3 b = Minus(position, start);
        const bool near = std::fabs(a.x) < kBoxWindow && std::fabs(a.y) < kBoxWindow && std::fabs(a.z) < kBoxWindow;
        // The aircraft's centre must lie ahead of the start and behind the end. A round that has
        // not yet passed the centre misses on this segment and is tested again on its next one.
        if (!near || !(Dot(a, dir) < 0.0f) || !(Dot(b, dir) > 0.0f)) return 0;
        Vector3 back, q;
        // Steps back from the end by its distance to the centre. For an end 40 ft past the centre
        // and 30 ft aside that distance is 50, so q lies 10 ft short of the centre and 30 ft
        // aside, and those offsets go to the box test.
        VecSub(q, end, VecScaleLeft(back, VecLength(a), dir));
        const Vector3 o = Minus(position, q);
        if (!(std::fabs(Dot(o, down)) < hitBoxHalfExtent[2] + radius) ||
            !(std::fabs(Dot(o, right)) < hitBoxHalfExtent[1] + radius) ||
            !(std::fabs(Dot(o, forward)) < hitBoxHalfExtent[0] + radius))
            return 0;
    }

    // Kept so that the steps below can tell the hit that crosses the limit from later ones: with a
    // limit of 100, going from 90 to 105 reports the kill, and 105 to 120 does not.
    const float oldDamage = damage;
    // One roll serves two decisions: an even number starts the flash, a multiple of 5 blows the
    // aircraft apart.
    const int r = Roll();
    if (hitPoint) {
        hitPoint[0] = point.x;
        hitPoint[1] = point.y;
        hitPoint[2] = point.z;
    }
    if (scene && scene->camera1) {
        // The hit sound is for whoever the camera follows, if that object fired the round.
        const auto* followed = dynamic_cast<const CMovingObject*>(scene->camera1->owner);
        if (followed && followed->objectId == shooterId) SendMessage(kGroupSound, kSoundHitObject, 0, 0, 0);
    }
    if (human) {
        PlayHitSound();
        if (control) control->LockTimer = 30;
        // The stick kicks from the side the round came from.
        const Vector3 toStart = Minus(start, position);
        // The angle is 0 for a round from dead ahead and a quarter turn, positive, for one from
        // the right.
        hitRecord = {shooterId, 0, 0, std::atan2(Dot(right, toStart), Dot(forward, toStart))};
        AxesToEuler(forward, right, lastHitRoll, lastHitPitch, lastHitHeading);
    }
    lastHitId = shooterId;

    if (!invulnerable) {
        // In a peer-session game each aircraft's damage is counted on one machine only.
        const bool counts =
            world->dplayActive == 0 || shooterId < kOwnerShooterIds || (shooterId >= kGunShooterIds && SimulatedHere());
        // In a peer-session game a shooter id from 32 to 999 adds no damage; the hit still counts
        // as one for the rest of the method.
        if (counts) damage += static_cast<float>(hitDamage);
        if (damage >= damageLimit && oldDamage < damageLimit && SimulatedHere() && world->dplayActive)
            SendNetRecord(kNetKill, shooterId);
        if (human) {
            // Runs after the damage is added, since it works from the new percentage.
            ApplyDamageEffects();
            if (r % 2 == 0) {
                hitFlash = 1;
                hitFlashStart = ExecuteList()->clock;
            }
        }
    }
    if (!human && damage >= damageLimit && oldDamage < damageLimit) {
        // The player's destruction is not reported here but in CrashIntoGround.
        ReportDestroyed(shooterId);
        killed = 1;
    }
    // This does not ask whether the limit was crossed just now, so a falling wreck has the same
    // chance of 20 in 100 on each further hit. Once blownApart is set, the test at the top ends
    // that.
    if (!human && damage >= damageLimit && world->netGame == 0 && r % 5 == 0) {
        blownApart = 1;
        MakeExplosion(55, position, {}, kShooterEffect, true);
        for (CTransformNode* node : {instance, centerStoreInstance, leftStoreInstance, rightStoreInstance})
            if (node) node->visible = 0;
        EndAircraftFire(*this);
    }
    return 1;
}

// Gives the explosion the aircraft's axes. With follow set it also holds a reference to the
// aircraft; when no object can be created, the call does nothing.
void CPlaneObject::MakeExplosion(int32_t kind, const Vector3& at, const Vector3& velocity, int32_t shooter,
                                 bool follow) {
    CExplosionObject* blast = CreateMunition(World(), ExecuteList(), PostOffice(), scene, kModelOrdnance, kind);
    if (!blast) return;
    blast->position = at;
    blast->Velocity = velocity;
    blast->forward = forward;
    blast->right = right;
    blast->down = down;
    blast->shooterId = shooter;
    if (follow) blast->hitObject = WorldObjectRef(this);
}

void CPlaneObject::SpawnFireObject() {
    // One fire at a time: an existing effect blocks another. With a limit of 200 the fire starts
    // above 190, or at any damage once the engine burns.
    if (fireEffect || blownApart) return;
    if (damage > kFireDamageShare * damageLimit || engineFire)
        fireEffect = new CAircraftFireObject(World(), ExecuteList(), PostOffice(), scene, this);
}

void CPlaneObject::ReportDestroyed(int32_t shooterId) {
    auto event = std::make_unique<MissionEvent>();
    event->vehicleKind = static_cast<int32_t>(modelId);
    event->objectClass = 0;
    event->side = side;
    event->value = scoreValue;
    event->shooter = shooterId;
    // The skill level is a float; one that cannot be converted is reported as 0.
    event->level = platform::TruncateOr<int32_t>(skillLevel, 0);
    PostMissionEvent(*PostOffice(), shooterId, static_cast<float>(objectId), std::move(event));
}

void CPlaneObject::PlayHitSound() {
    // Walks through the range of sounds one per hit. The increment below may step past the last,
    // and this test then brings the next call back to the first, as it does for an unset value.
    if (nextHitSound < int32_t(kSoundHitOnMeFirst) || nextHitSound > int32_t(kSoundHitOnMeLast))
        nextHitSound = kSoundHitOnMeFirst;
    SendMessage(kGroupSound, static_cast<uint32_t>(nextHitSound), 0, 0, 0);
    ++nextHitSound;
}

void CPlaneObject::SendNetRecord(uint32_t netId, int32_t killerId) {
    // The kill record carries the killer; the restart record is the header alone.
    const uint32_t size = netId == kNetKill ? NetMessageBlock::kPayload + 4 : NetMessageBlock::kPayload;
    platform::MemoryBlock block(size);
    if (const DPlayInfo* info = World()->dplayInfo) block.SetWord(NetMessageBlock::kSender, info->playerId);
    block.SetWord(NetMessageBlock::kPayload, static_cast<uint32_t>(killerId));
    NetSend(kGroupNetwork, netId, size, 0, std::move(block));
}

void CPlaneObject::SendFailure(int32_t system, const VoicePair& voice) {
    PostVoice(voice);
    SendMessage(kGroupMissionDirector, kDirectorSystemDamage, static_cast<uint32_t>(system),
                FloatWord(static_cast<float>(objectId)), 0);
}

// Rolls for one system failure after a hit, with odds that grow with the damage. Up to 20 percent
// nothing fails, and from 100 percent the engine fire is certain.
void CPlaneObject::ApplyDamageEffects() {
    // A data file's limit of 0 makes any damage fatal rather than a division by zero.
    const double percent = damageLimit > 0.0f ? double(damage) / double(damageLimit) * 100.0 : 100.0;
    const int32_t p = platform::TruncateClamped<int32_t>(percent, INT32_MIN, INT32_MAX, 0);
    if (p <= 20) return;
    const float now = ExecuteList()->clock;
    auto failOnce = [this](int32_t& failed, int32_t system, const VoicePair& voice) {
        if (failed) return;
        failed = 1;
        SendFailure(system, voice);
    };
    bool fatal = p >= 100;
    if (!fatal) {
        // Rises from nothing at 20 percent to 85 in 100 at 90 and stays there. At 55 percent it is
        // 35 * 85 / 70, which integer division makes 42.
        const int chance = p >= 90 ? 85 : (p - 20) * 85 / 70;
        if (Roll() <= chance) {
            // The bands give power 20 in 100, gear 25, speed brake 11, flaps 20, computer 20 and
            // the fire 4. A roll for a system that has already failed is not passed to another.
            const int r2 = Roll();
            if (r2 <= 20) {
                if (powerFailures < 2) {
                    ++powerFailures;
                    SendFailure(kPower, kVoicePowerFailed);
                }
            } else if (r2 <= 45) {
                failOnce(mfgFailed, kGear, kVoiceGearFailed);
            } else if (r2 <= 56) {
                failOnce(speedBrakeFailed, kSpeedBrake, kVoiceSpeedBrakeFailed);
            } else if (r2 <= 76) {
                failOnce(flapsFailed, kFlaps, kVoiceFlapsFailed);
            } else if (r2 <= 96) {
                if (computerFailures < 2) {
                    // The first failure can come at any damage above 20 percent, the second only
                    // from 91. A roll in between leaves the count at one and repeats the first
                    // failure's call.
                    const bool more = computerFailures == 0 || p >= 91;
                    if (more) ++computerFailures;
                    if (computerFailures == 1) {
                        SendFailure(kComputer, kVoiceComputerFailed);
                    } else if (more) {
                        // The second failure: the flight computer is out.
                        PostVoice(kVoiceFlameOut);
                        failureDeadline = now + 10.0f;
                    }
                }
            } else {
                // The last 4 in 100 bring the engine fire early, from 86 percent on.
                fatal = p >= 86;
            }
        }
    }
    // The fire starts once; later hits return here and do not push the deadline back.
    if (!fatal || engineFire) return;
    engineFire = 1;
    engineRunning = 0;
    SendFailure(kEngineFire, kVoiceEngineFire);
    const DPlayInfo* info = World()->dplayInfo;
    const bool linked = (info && info->directPlay) || World()->onlineActive;
    // Replaces a deadline set by the computer's second failure.
    failureDeadline = now + (linked ? 2.0f : 30.0f);
}

void CPlaneObject::FlashHitTint() {
    if (!human || !hitFlash || !World()->view3DOn) {
        hitFlash = 0;
        return;
    }
    // Drawn anew on each call, so the tint flickers: of 100 rolls 50 give the value 25, 33 give 90
    // and 17 give 60. Those 17 send nothing from 0.6 s on, and after 0.7 s a tint of 0 clears the
    // screen.
    const int r = Roll();
    const float t = ExecuteList()->clock - hitFlashStart;
    if (t > kFlashLength) {
        SendMessage(kGroupScreenTint, kTintWhite, 0, 0, 0);
        hitFlash = 0;
    } else if (r % 2 == 0) {
        SendMessage(kGroupScreenTint, kTintWhite, 25, 0, 0);
    } else if (r % 3 != 0) {
        SendMessage(kGroupScreenTint, kTintWhite, 90, 0, 0);
    } else if (t < kFlashWeakEnd) {
        SendMessage(kGroupScreenTint, kTintWhite, 60, 0, 0);
    }
}

void CPlaneObject::UpdateDestroyedFlight() {
    // Damage exactly at the limit is raised by 1, because the test below wants more than the
    // limit.
    if (damage == damageLimit) damage = damageLimit + 1.0f;
    // Catches aircraft that CheckHit did not mark: the player, and those whose damage was set
    // elsewhere. Retracting the gear belongs to this path alone.
    if (!killed && damage > damageLimit) {
        killed = 1;
        if (gearCommand > 0.0f) {
            gearCommand = 0.0f;
            gearDown = 0;
        }
    }
    if (!killed || human) return;
    // Drawn once per aircraft, so that the fall keeps one course. The elevator becomes -1, 0 or
    // -0.1 and the aileron -1, 0 or 1. When both draws are 0, one case in nine, the fuel goes
    // instead, as the controls alone would change nothing.
    if (!deathControlsSet) {
        int e = platform::Rand() % 3 - 1;
        const int a = platform::Rand() % 3 - 1;
        if (e == 0 && a == 0) internalFuel = 0.0f;
        deathElevator = e == 1 ? -0.1f : static_cast<float>(e);
        deathAileron = static_cast<float>(a);
        deathControlsSet = 1;
    }
    // Written again on each call, over whatever the inputs held. The rudder takes the aileron's
    // value.
    elevatorInput = deathElevator;
    aileronInput = deathAileron;
    rudderInput = deathAileron;
}

void CPlaneObject::CheckWorldLimits() {
    // MoveOffWorld puts aircraft at -1000000 on both axes, which passes this test.
    if (position.x < kOffWorld && position.y < kOffWorld) removed = 1;
    // Damage taken in the first 20 s is wiped at each call, so it cannot add up before the
    // protection ends.
    if (ExecuteList()->clock - creationTime < kSpawnProtection) damage = 0.0f;
}
