// The gun fire no trigger pulls: a computer-flown aircraft's fixed guns and turret, the player's rear gunner,
// and the once-a-second scan for the enemy on the player's tail.
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr int32_t kLiveRoundCap = 30;           // no AI or gunner round while this many explosions live
constexpr float kTargetVelocityLead = 0.1f;     // s of the target's motion added to the aim
constexpr float kGunnerMinRange = 20.0f;        // ft
constexpr float kGunnerMaxRange = 1800.0f;      // ft
constexpr float kGunnerFuelFloor = 100.0f;      // lb
constexpr float kApproachRange = 15840.0f;      // ft, three miles
constexpr float kThreatRange = 1584.0f;         // ft
constexpr float kApproachVoiceDelay = 60.0f;    // s after the first sighting
constexpr float kApproachVoiceRepeat = 300.0f;  // s added to the delay after a voice
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 57.2957795f;

float Distance(const Vector3& a, const Vector3& b) {
    Vector3 d;
    return VecLength(VecSub(d, a, b));
}

// Two headings in degrees match within 20 degrees either way, across north too.
bool HeadingsMatch(float ownDegrees, float otherDegrees) {
    float difference = std::fmod(ownDegrees - otherDegrees, 360.0f);
    if (difference > 180.0f) difference -= 360.0f;
    if (difference < -180.0f) difference += 360.0f;
    return std::fabs(difference) < 20.0f;
}

}  // namespace

bool CPlaneObject::MayFireUnaided() const {
    return damage < damageLimit && World()->liveExplosions < kLiveRoundCap && gunStationCount > 0;
}

CExplosionObject* CPlaneObject::FireTurretAt(const CWorldObject& target, int32_t roundKind, int32_t shooterId) {
    const float now = ExecuteList()->clock;
    // The aim leads the target by a tenth of a second of its motion.
    Vector3 aim;
    VecSub(aim, target.position, position);
    aim = {aim.x + target.Velocity.x * kTargetVelocityLead, aim.y + target.Velocity.y * kTargetVelocityLead,
           aim.z + target.Velocity.z * kTargetVelocityLead};
    Vector3 bodyAim;
    VecNormalize(bodyAim, Vector3{VecDot(aim, forward), VecDot(aim, right), VecDot(aim, down)});
    const int stations = GunStations();
    for (int i = 0; i < stations; ++i) {
        const int32_t kind = gunKind[i];
        if (!kind || !(now - gunLastShot[i] > kindInterval[KindRow(kind)]) || !gunTurret[i] ||
            !(VecDot(bodyAim, gunDirection[i]) > gunConeCos[i]))
            continue;
        Vector3 start;
        VecAdd(start, LeadPoint(position), BodyToWorld(gunPosition[i]));
        Vector3 course;
        VecNormalize(course, aim);
        CExplosionObject* round = LaunchRound(roundKind, start, course, gunMuzzleSpeed[i], shooterId);
        if (!round) return nullptr;
        internalFuel -= kindFuelCost[KindRow(kind)];
        gunLastShot[i] = now;
        return round;
    }
    return nullptr;
}

void CPlaneObject::FireAiGuns() {
    if (!MayFireUnaided() || !(fuelMargin > 0.0f)) return;
    const float now = ExecuteList()->clock;
    const int stations = GunStations();
    for (int i = 0; i < stations; ++i) {
        const int32_t kind = gunKind[i];
        const int row = KindRow(kind);
        if (!kind || !(now - gunLastShot[i] > kindInterval[row])) continue;
        // A ready turret only restarts its timer and pays its round here.
        if (!gunTurret[i]) {
            Vector3 start;
            VecAdd(start, LeadPoint(position), BodyToWorld(gunPosition[i]));
            if (!LaunchRound(kind, start, BodyToWorld(gunDirection[i]), gunMuzzleSpeed[i], objectId)) continue;
        }
        internalFuel -= kindFuelCost[row];
        gunLastShot[i] = now;
    }
}

void CPlaneObject::FireAiCannon(CWorldObject* target) {
    if (!target || !MayFireUnaided() || !(fuelMargin > 0.0f)) return;
    FireTurretAt(*target, 1, objectId);
}

void CPlaneObject::FireGunnerTurrets() {
    gunnerFired = 0;
    if (!gunnerPresent || !gunnerOn || !MayFireUnaided() || !(internalFuel > kGunnerFuelFloor)) return;
    auto* target = dynamic_cast<CPlaneObject*>(turretTarget.Resolve(*World()));
    if (!target || !(target->damage < target->damageLimit)) return;
    const float range = Distance(target->position, position);
    if (!(range > kGunnerMinRange && range < kGunnerMaxRange)) return;
    const CExplosionObject* round = FireTurretAt(*target, 10, NetShooterId());
    if (!round) return;
    gunnerFired = 1;
    SendMessage(kGroupSound, kSoundCannonRound, 0, 0, 0);
    // The round starts 0.088889 s ahead already; the receivers make a light round.
    if (World()->dplayActive) SendWeapon(1, *round, round->position);
}

void CPlaneObject::ScanRearThreats() {
    if (!ExecuteList()->oneSecondFlag) return;
    threatFlag = 0;
    float bestRange = 1000000.0f;
    const float now = ExecuteList()->clock;
    ObjectNode* aircraft = scene ? scene->CollectObjectsByMask(kCategoryAircraft) : nullptr;
    bool behind = false;
    for (ObjectNode* node = aircraft; node; node = node->next) {
        auto* enemy = dynamic_cast<CPlaneObject*>(node->object);
        if (!enemy || enemy->side == side || enemy->blownApart) continue;
        const float d = Distance(enemy->position, position);
        if (masterMode == 1) {
            proximityFlag = 0;
        } else if (d < kApproachRange && !proximityFlag) {
            proximityFlag = 1;
            proximityTime = now;
        } else if (d < kApproachRange && now - proximityTime > kApproachVoiceDelay) {
            if (side == 0 || side == 1)
                SendMessage(kGroupSound, side == 0 ? kVoiceEnemyApproachUsa : kVoiceEnemyApproachDaduz, 0, 0, 0);
            proximityTime = now + kApproachVoiceRepeat;
        }
        if (!(d < kApproachRange && d < bestRange)) continue;
        if (heading > kPi) heading -= 2.0f * kPi;
        if (heading < -kPi) heading += 2.0f * kPi;
        Vector3 eulerForward, eulerRight, eulerDown;
        RotateAxes(eulerForward, eulerRight, eulerDown, roll, pitch, heading);
        Vector3 relative;
        VecSub(relative, enemy->position, position);
        float bearing = std::atan2(VecDot(relative, eulerRight), VecDot(relative, eulerForward)) * kDegrees;
        // Dead astern a hair to the left comes out as -180 in floats: the same bearing as 180.
        if (bearing <= -180.0f) bearing += 360.0f;
        float sine = d > 0.0f ? VecDot(relative, eulerDown) / d : 0.0f;
        sine = sine > 1.0f ? 1.0f : sine < -1.0f ? -1.0f : sine;
        const float elevation = -std::asin(sine) * kDegrees;
        if (((bearing > 150.0f && bearing <= 180.0f) || (bearing > -180.0f && bearing <= -150.0f)) && elevation < 45.0f)
            behind = true;
        if (!behind) continue;
        turretTarget = WorldObjectRef(enemy);
        if (HeadingsMatch(heading * kDegrees, enemy->heading * kDegrees) && d < kThreatRange) {
            threatFlag = 1;
            bestRange = d;
        }
    }
    FreePtrNodeList(&aircraft);
}
