/*
 * Moves a munition one step, tests what it struck, and turns it into an explosion by choosing a
 * frame range and a sound. ApplyForces picks the step by munition kind; most steps have a flight
 * part and an explosion part, split by the object's exploding flag, which StartExplosion sets
 * together with the frames. Rounds and shells reset the age at impact, because the object times
 * its frames from there. One random number from 1 to 100 usually drives both look and sound, so
 * the two are linked. The strike-sound times and the counters live in the game world and are
 * shared by its munitions.
 */
#include "sim/explosion/munition_force.h"

#include <cfloat>
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "platform/base/runtime.h"
#include "render/model/transform_node.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/target/defender_aircraft.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/explosion_statistics.h"

namespace {

// Category flags of what munitions test.
constexpr uint32_t kHitsAircraft = 0x1;
constexpr uint32_t kHitsGroundTargets = 0x4;
constexpr uint32_t kHitsBoats = 0x200;
// Joins the aircraft and boat flags with one further bit, 0x80, so a single pass over the scene
// covers them.
constexpr uint32_t kHitsAircraftAndBoats = 0x281;

constexpr float kGroundQueryLimit = 8000.0f;  // feet
constexpr float kGravity = 32.17405f;         // ft/s^2
// Aircraft strikes and ground strikes each keep their own last-sound time in the world, so one
// does not hold back the other.
constexpr float kSoundGate = 0.5f;            // seconds between strike sounds

// Munition kinds by what they do.
constexpr int32_t kFadingRound = 6;
constexpr int32_t kFlakShell = 7;
constexpr int32_t kCollisionExplosion = 51;
constexpr int32_t kAircraftFinalExplosion = 52;
constexpr int32_t kTargetExplosion = 53;
constexpr int32_t kMidAirExplosion = 54;
constexpr int32_t kBlownApart = 55;
constexpr int32_t kFlakBurst = 200;
constexpr int32_t kBoatExplosion = 999;

// Damage and lifetime of each gun and store round.
struct RoundKind {
    int32_t kind;
    int32_t damage;
    float lifetime;  // seconds
};
// Damage also steers the look and sound: above 10 a strike on an aircraft or boat is a heavy one,
// and above 15 a ground target strike gets a secondary explosion. Raising kind 10 from 5 to 12
// would therefore change what is seen and heard too. Kinds 6 and 7 are absent because their steps
// work out damage from distance.
constexpr RoundKind kRounds[] = {{1, 5, 6},   {2, 7, 6},  {3, 12, 6}, {4, 20, 6}, {5, 120, 18},
                                 {8, 25, 12}, {9, 40, 8}, {10, 5, 6}, {11, 15, 8}};

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scaled(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vector3 Unit(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}
float Distance(const Vector3& a, const Vector3& b) { return VecLength(Sub(a, b)); }

// The point `distance` feet from `centre` towards `toward`.
Vector3 TowardFrom(const Vector3& centre, const Vector3& toward, float distance) {
    return Add(centre, Scaled(Unit(Sub(toward, centre)), distance));
}

// Tests the path from start to end against one object; CheckHit takes the end first. The hit point
// it can return is dropped, so callers place the explosion themselves.
int CheckHitOf(CWorldObject& target, const Vector3& end, float radius, int32_t shooterId, const Vector3& start,
               int32_t damage) {
    const float e[3] = {end.x, end.y, end.z};
    const float s[3] = {start.x, start.y, start.z};
    float hit[3] = {};
    return target.CheckHit(e, radius, shooterId, s, damage, hit);
}

// Calls `visit` on the scene's objects of the category in listing order until it answers
// true; that object, or null.
template <typename Visit>
CWorldObject* FirstOf(const CSceneObject* scene, uint32_t category, Visit visit) {
    if (!scene) return nullptr;
    ObjectNode* list = scene->CollectObjectsByMask(category);
    CWorldObject* found = nullptr;
    // The search ends at the first true answer, so a visitor that returns false throughout is run
    // on the whole list. The result points to the scene's object and not to the list node, so it
    // outlives the freeing of the list.
    for (ObjectNode* n = list; n && !found; n = n->next)
        if (n->object && visit(*n->object)) found = n->object;
    FreePtrNodeList(&list);
    return found;
}

}  // namespace

CMunitionForce::CMunitionForce(CExplosionObject* object)
    : CForce(object), munition(object), scene(object->scene), clock(object->ExecuteList()) {}

// The object and the scene are only borrowed, so the pointers are cleared and nothing is deleted.
CMunitionForce::~CMunitionForce() {
    munition = nullptr;
    scene = nullptr;
}

void CMunitionForce::ApplyForces() {
    const int32_t kind = munition->kind;
    // Table kinds get their damage and lifetime again on each step, before RoundStep reads them.
    for (const RoundKind& round : kRounds) {
        if (round.kind != kind) continue;
        hitDamage = round.damage;
        lifetime = round.lifetime;
        RoundStep();
        return;
    }
    switch (kind) {
        case kFadingRound: FadingRoundStep(); break;
        case kFlakShell: FlakShellStep(); break;
        case 30:
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36: FallingStoreStep(); break;
        case 50:
        case kCollisionExplosion:
        case kMidAirExplosion: CrashExplosionStep(); break;
        case kAircraftFinalExplosion:
        case kBlownApart:
            // The order matters for kinds 52 and 55. HitExplosionStep picks their frames and sets
            // exploding, so CrashExplosionStep skips its own start and merely turns the explosion
            // to the camera. Run the other way round, the crash frames would win.
            HitExplosionStep();
            CrashExplosionStep();
            break;
        case kTargetExplosion:
        case kBoatExplosion: TargetExplosionStep(); break;
        case kFlakBurst: FlakBurstStep(); break;
        default: break;  // shown as it is; it neither moves nor goes
    }
}

float CMunitionForce::Now() const { return clock->clock; }

// Height above the terrain in feet, negative when the point is below it. The z axis points down,
// so without a scene the ground is taken as flat at z = 0 and a point at z = -500 is 500 feet up.
float CMunitionForce::GroundHeight(const Vector3& at) const {
    if (!scene) return -at.z;
    float height = 0.0f;
    Vector3 normal;
    scene->GetTerrainHeight(at, height, normal, kGroundQueryLimit);
    return height;
}

float CMunitionForce::EyeDistance(const Vector3& at) const {
    // Without a camera the distance is the largest float, so every "nearer than" test on it fails.
    if (!scene || !scene->camera1) return FLT_MAX;
    return Distance(at, scene->camera1->eye);
}

void CMunitionForce::Sound(uint32_t id) const { munition->SendMessage(kGroupSound, id, 0, 0, 0); }

void CMunitionForce::StartExplosion(int32_t first, int32_t last) {
    munition->exploding = 1;
    munition->firstFrame = first;
    munition->lastFrame = last;
}

void CMunitionForce::ExpireAfter(float seconds) {
    // The limit covers flight alone. Once exploding, the object asks for its own deletion after
    // the last frame, and expiring here could cut the explosion short.
    if (munition->age > seconds && !munition->exploding) munition->RequestDeletion();
}

// Hands back the old position in `from`, since hits are tested along the whole path of the step.
// At 2000 ft/s a 0.25 s step covers 500 feet, and testing the end point alone would jump over an
// aircraft.
void CMunitionForce::Fly(Vector3& from) {
    from = munition->position;
    munition->position = Add(from, Scaled(munition->Velocity, munition->stepTime));
}

void CMunitionForce::FlightAxes() {
    CExplosionObject& m = *munition;
    m.forward = Unit(m.Velocity);
    m.right = Unit(Cross(m.forward, referenceUp));
    m.down = Cross(m.forward, m.right);
}

void CMunitionForce::FaceCameraLevel() {
    CExplosionObject& m = *munition;
    const Vector3 eye = scene && scene->camera1 ? scene->camera1->eye : Vector3{};
    // Dropping the height difference keeps the explosion upright however high the camera is. A
    // forward of (1, 0, 0) gives right (0, 1, 0) and down (0, 0, 1). With no camera the eye counts
    // as the origin.
    m.forward = Unit(Vector3{m.position.x - eye.x, m.position.y - eye.y, 0.0f});
    m.right = Unit(Vector3{-m.forward.y, m.forward.x, 0.0f});
    m.down = Cross(m.forward, m.right);
    if (m.instance) NodeSetOrientation(m.instance, m.forward, m.right);
}

void CMunitionForce::FaceCamera() {
    CExplosionObject& m = *munition;
    const Vector3 eye = scene && scene->camera1 ? scene->camera1->eye : Vector3{};
    // Unlike the level variant this keeps the height difference, so the explosion tilts towards a
    // camera above or below it.
    m.forward = Unit(Sub(m.position, eye));
    m.right = Unit(Cross(m.forward, referenceUp));
    m.down = Cross(m.forward, m.right);
}

void CMunitionForce::LiftOutOfGround() {
    const float h = GroundHeight(munition->position);
    // Height is negative below ground and z points down, so adding it raises the point to the
    // surface: at z = -100 with h = -10 the new z is -110.
    if (h < 0.0f) munition->position.z += h;
}

void CMunitionForce::FollowOrDrift(float raise) {
    CExplosionObject& m = *munition;
    // Copying the velocity on each step lets the explosion drift on at the last known speed once
    // the followed object is gone and the reference resolves to null. The raise is subtracted
    // because z points down.
    if (CWorldObject* followed = m.hitObject.Resolve(*m.World())) {
        m.position = followed->position;
        m.Velocity = followed->Velocity;
        m.position.z -= raise;
    } else {
        m.position = Add(m.position, Scaled(m.Velocity, m.stepTime));
    }
}

// Tests the step's path against the category and settles on the first object hit. That object is
// kept in hitObject so the explosion can follow it, and it is marked with the shooter's id.
// Returns null, with the munition unchanged, when nothing is hit.
CWorldObject* CMunitionForce::HitFirst(uint32_t category, const Vector3& from, bool sideTest) {
    CExplosionObject& m = *munition;
    const auto* shooter = dynamic_cast<const DefenderAircraft*>(m.shooter.Resolve(*m.World()));
    // Only a computer-flown shooter spares its side; a human's rounds can hit friends. With no
    // shooter left, or one that is not a DefenderAircraft, nobody is spared.
    const bool spareSide = sideTest && shooter && !shooter->DefenderIsHuman();
    CWorldObject* hit = FirstOf(scene, category, [&](CWorldObject& candidate) {
        const auto* aircraft = dynamic_cast<const DefenderAircraft*>(&candidate);
        if (spareSide && aircraft && aircraft->DefenderSide() == shooter->DefenderSide()) return false;
        return CheckHitOf(candidate, m.position, hitRadius, m.shooterId, from, hitDamage) != 0;
    });
    if (!hit) return nullptr;
    m.hitObject = WorldObjectRef(hit);
    m.Velocity = hit->Velocity;
    // A hit can register up to the hit radius away from the centre, which would leave the
    // explosion hanging beside the aircraft. From 18 feet out it is drawn in to 3 feet on the same
    // side; at 10 feet or less it stays put.
    if (Distance(m.position, hit->position) > 10.0f) m.position = TowardFrom(hit->position, m.position, 3.0f);
    hit->lastHitId = m.shooterId;
    return hit;
}

// Looks for a hit in a fixed order: aircraft, boats, ground targets, then the terrain itself. The
// first one found decides the kind of strike, so a round that reaches a target and the ground in
// the same step strikes the target.
void CMunitionForce::RoundStep() {
    CExplosionObject& m = *munition;
    hitRadius = 20.0f;
    if (!m.exploding) {
        Vector3 from;
        Fly(from);
        FlightAxes();
        CWorldObject* hit = nullptr;
        if (!m.noHitTest) {
            hit = HitFirst(kHitsAircraft, from, true);
            if (!hit) hit = HitFirst(kHitsBoats, from, false);
        }
        bool targetHit = false;
        float h = 0.0f;
        if (!hit) {
            h = GroundHeight(m.position);
            // Ground targets are searched only below 2000 feet, which spares high rounds a pass
            // over the scene list.
            if (h < 2000.0f)
                targetHit = FirstOf(scene, kHitsGroundTargets, [&](CWorldObject& target) {
                                return CheckHitOf(target, m.position, hitRadius, m.shooterId, from, hitDamage) != 0;
                            }) != nullptr;
        }
        if (hit || targetHit || h < 0.0f) {
            m.exploding = 1;
            if (hit)
                StrikeObject(platform::Rand() % 100 + 1);
            else if (targetHit)
                StrikeGroundTarget(from);
            else
                StrikeTerrain();
            // Age counts from the impact from here on, since the frame times are measured from it.
            // Left at the flight time, the first frames would be skipped.
            m.age = 0.0f;
            FaceCameraLevel();
        }
    } else {
        LiftOutOfGround();
        // Stops the sinking before the drift. While an object is followed, its own velocity
        // replaces this one in the next call.
        m.Velocity.z = 0.0f;
        const CWorldObject* followed = m.hitObject.Resolve(*m.World());
        const bool tall = followed && (followed->modelId == 7 || followed->modelId == 14 || followed->modelId == 15);
        FollowOrDrift(tall ? 7.0f : 3.0f);
        FaceCameraLevel();
    }
    ExpireAfter(lifetime);
}

void CMunitionForce::StrikeObject(int r) {
    CExplosionObject& m = *munition;
    CGameWorld& world = *m.World();
    // A light round still gets the heavy look in 5 of 100 draws (20, 40, 60, 80, 100). Of the
    // other 95, 32 are multiples of 3 and give the single frame 54, and 63 give frames 50 to 53.
    const bool large = r % 20 == 0 || hitDamage > 10;
    if (large) {
        StartExplosion(30, 32);
        CountExplosion(world, kStatAircraftStrikeHeavy);
    } else if (r % 3 == 0) {
        StartExplosion(54, 54);
        CountExplosion(world, kStatAircraftStrikeMedium);
    } else {
        StartExplosion(50, 53);
        CountExplosion(world, kStatAircraftStrikeLight);
    }
    const CWorldObject* followed = scene && scene->camera1 ? scene->camera1->owner : nullptr;
    // Earshot is 10560 feet, two miles, measured from the object the camera belongs to and not
    // from the eye. Inside it a heavy strike always sounds, while lighter ones wait until 0.5 s
    // have passed since the last sound.
    const bool near = followed && Distance(followed->position, m.position) < 10560.0f;
    if (!near || !(large || Now() - world.lastAircraftHitSound > kSoundGate)) return;
    if (large) {
        Sound(105);  // the heavy strike's sound is not counted
    } else if (r % 2 == 0) {
        Sound(114);
        CountExplosion(world, kStatAircraftStrikeSound2);
    } else {
        Sound(115);
        CountExplosion(world, kStatAircraftStrikeSound3);
    }
    world.lastAircraftHitSound = Now();
}

void CMunitionForce::StrikeGroundTarget(const Vector3& from) {
    CExplosionObject& m = *munition;
    CGameWorld& world = *m.World();
    m.Velocity = Unit(m.Velocity);
    // Goes back to where the step began, so the explosion stands in front of the target and not
    // inside it. The speed was just cut to 1 ft/s, so it barely drifts.
    m.position = from;
    const int r = platform::Rand() % 100 + 1;
    int level = 0;
    // Chance gives a secondary explosion in 8 of 100 draws: 33, 66 and 99, then 31, 62 and 93,
    // then 41 and 82. Failing that, damage above 15 brings one every time, with the frames of the
    // first look and the sound of level 3.
    if (r % 33 == 0) {
        level = 1;
        StartExplosion(70, 74);
        CountExplosion(world, kStatSecondaryLook1);
    } else if (r % 31 == 0) {
        level = 2;
        StartExplosion(80, 90);
        CountExplosion(world, kStatSecondaryLook2);
    } else if (r % 41 == 0) {
        level = 3;
        StartExplosion(100, 109);
        CountExplosion(world, kStatSecondaryLook3);
    } else if (hitDamage > 15) {
        level = 3;
        StartExplosion(70, 74);
        CountExplosion(world, kStatSecondaryLook1);
    } else if (r % 2 == 0) {
        StartExplosion(63, 65);
        CountExplosion(world, kStatGroundStrikeLook2);
    } else {
        StartExplosion(60, 62);
        CountExplosion(world, kStatGroundStrikeLook1);
    }
    if (!(Now() - world.lastGroundHitSound > kSoundGate || level != 0)) return;
    // The time is stamped before the distance test, so a strike too far away to be heard also
    // holds back plain strikes for the next 0.5 s.
    world.lastGroundHitSound = Now();
    if (EyeDistance(m.position) >= 5000.0f) return;
    struct Choice {
        uint32_t sound;
        ExplosionCounter counter;
    };
    static constexpr Choice kSecondary[] = {
        {105, kStatSecondarySound1}, {106, kStatSecondarySound2}, {107, kStatSecondarySound3}};
    // A level picks its sound directly, level 1 being 105. Plain strikes go by the draw, and the
    // test for 3 comes first: 15 plays 69, 25 plays 114 and 7 plays 115.
    const Choice choice = level        ? kSecondary[level - 1]
                          : r % 3 == 0 ? Choice{69, kStatGroundStrikeSound1}
                          : r % 5 == 0 ? Choice{114, kStatGroundStrikeSound2}
                                       : Choice{115, kStatGroundStrikeSound3};
    Sound(choice.sound);
    CountExplosion(world, choice.counter);
}

void CMunitionForce::StrikeTerrain() {
    CExplosionObject& m = *munition;
    m.Velocity = Unit(m.Velocity);
    if (scene && !scene->IsAboveTerrain(m.position))
        StartExplosion(20, 23);
    else
        StartExplosion(25, 28);
}

void CMunitionForce::FadingRoundStep() {
    CExplosionObject& m = *munition;
    hitDamage = 4;
    hitRadius = 5.0f;
    if (!m.exploding) {
        Vector3 from;
        Fly(from);
        FlightAxes();
        CWorldObject* hit = FirstOf(scene, kHitsAircraftAndBoats, [&](CWorldObject& candidate) {
            const float d = Distance(m.launchPoint, candidate.position);
            if (d >= 52800.0f) return false;
            // Damage fades with the distance from the launch point to the candidate and is cut to
            // a whole number: 3 at 5280 feet, 2 at 10560, and 0 beyond 15840. Up to 52800 feet the
            // round can still strike, with no damage.
            const int32_t damage = d < 21120.0f ? platform::TruncateOr<int32_t>(4.0 * (1.0 - d / 21120.0), 0) : 0;
            return CheckHitOf(candidate, m.position, hitRadius, m.shooterId, from, damage) != 0;
        });
        if (hit) {
            m.Velocity = hit->Velocity;
            if (Distance(m.position, hit->position) > 10.0f) m.position = TowardFrom(hit->position, m.position, 10.0f);
            hit->lastHitId = m.shooterId;
        }
        const float h = GroundHeight(m.position);
        if (hit || h < 0.0f) {
            if (!hit) {
                const Vector3 u = Unit(m.Velocity);
                m.Velocity = u;
                // Back to the ground along the path; a level round has no path back, so it is
                // lifted straight up.
                if (std::fabs(u.z) < 1e-3f)
                    m.position.z += h;
                else
                    m.position = Add(m.position, Scaled(u, h / u.z));
            }
            if (hit)
                StartExplosion(50, 53);
            else
                StrikeTerrain();
            m.age = 0.0f;
            FaceCameraLevel();
        }
    } else {
        LiftOutOfGround();
        m.Velocity.z = 0.0f;
        // This kind does not record a hit object, so its explosion drifts at the velocity copied
        // at impact and does not follow.
        m.position = Add(m.position, Scaled(m.Velocity, m.stepTime));
        FaceCameraLevel();
    }
    ExpireAfter(6.0f);
}

void CMunitionForce::FlakShellStep() {
    CExplosionObject& m = *munition;
    hitDamage = 20;
    if (!m.exploding) {
        // Every draw of the frame after this one follows from the clock's whole seconds.
        platform::SRand(platform::TruncateClamped<uint32_t>(Now(), 0, UINT32_MAX, 0));
        // The fuse runs from 0.01 to 1.00 and sets the burst distance, 15 to 1500 feet. Steps
        // within the same whole second seed alike and so draw the same fuse.
        const float fuse = float(platform::Rand() % 100 + 1) * 0.01f;
        m.ShowVariant(45);
        Vector3 from;
        Fly(from);
        FlightAxes();
        bool burst = false;
        CWorldObject* hit = FirstOf(scene, kHitsAircraft, [&](CWorldObject& aircraft) {
            const float d = Distance(m.position, aircraft.position);
            if (!(d < fuse * 1500.0f)) return false;
            burst = true;
            hitRadius = 300.0f;
            // For a first aircraft 450 feet away the 20 points become 10. The 800-foot test below
            // must stay ahead of the hit check, because past 900 feet the factor turns negative.
            hitDamage = platform::TruncateOr<int32_t>(hitDamage * (1.0 - d / 900.0), 0);
            if (!(d < 800.0f)) return false;
            // The end point lies 30 feet behind the aircraft as seen from the shell, so the tested
            // path runs right through it.
            const Vector3 beyond = Add(aircraft.position, Scaled(Unit(Sub(aircraft.position, m.position)), 30.0f));
            return CheckHitOf(aircraft, beyond, 300.0f, m.shooterId, m.position, hitDamage) != 0;
        });
        // Coming within fuse distance is enough for the burst, even when no aircraft is hit.
        // Without a hit the burst keeps its heading at 1 ft/s.
        if (burst) {
            StartExplosion(220, 223);
            Sound(EyeDistance(m.position) < 2000.0f ? 106 : 109);
            m.Velocity = hit ? hit->Velocity : Unit(m.Velocity);
            FaceCamera();
            m.age = 0.0f;
        }
    } else {
        LiftOutOfGround();
        m.position = Add(m.position, Scaled(m.Velocity, m.stepTime));
        FaceCamera();
    }
    ExpireAfter(16.0f);
}

void CMunitionForce::FallingStoreStep() {
    CExplosionObject& m = *munition;
    // A store on the ground rests there while its explosion plays.
    if (!m.exploding) {
        const float dt = m.stepTime;
        const float v = VecLength(m.Velocity);
        // Drag is used directly as a deceleration, without mass or frontal area, so stores of
        // these kinds fall alike. Altitude is -z because z points down.
        const float drag = 0.5f * AirDensityAt(-m.position.z) * v * v;
        const Vector3 a = Sub(Vector3{0.0f, 0.0f, kGravity}, Scaled(Unit(m.Velocity), drag));
        m.Velocity = Add(m.Velocity, Scaled(a, dt));
        m.position = Add(m.position, Add(Scaled(m.Velocity, dt), Scaled(a, dt * dt * 0.5f)));
        FlightAxes();
        const float h = GroundHeight(m.position);
        if (h < 0.0f) {
            // Puts the store exactly on the surface before it explodes. It then gets fixed level
            // axes and not a turn to the camera, so the explosion lies with the ground.
            m.position.z += h;
            StartExplosion(25, 28);
            m.age = 0.0f;
            m.forward = {1, 0, 0};
            m.right = {0, 1, 0};
            m.down = {0, 0, 1};
            if (m.instance) NodeSetOrientation(m.instance, m.forward, m.right);
        }
    }
    ExpireAfter(20.0f);
}

void CMunitionForce::CrashExplosionStep() {
    CExplosionObject& m = *munition;
    CGameWorld& world = *m.World();
    // Only kind 54 follows an object; the other kinds stay where they were placed.
    CWorldObject* followed = m.kind == kMidAirExplosion ? m.hitObject.Resolve(world) : nullptr;
    if (!m.exploding) {
        m.exploding = 1;
        if (m.instance) NodeSetScale(m.instance, m.scale, m.scale, m.scale);
        const int r = platform::Rand() % 100 + 1;
        if (m.kind == kCollisionExplosion) {
            StartExplosion(70, 74);
        } else {
            if (followed) {
                // This place serves the first step's sound distance and facing. The end of the
                // function then sets the distance along the down axis to 35 feet, as on later
                // steps.
                m.position =
                    Add(followed->position, Add(Scaled(followed->forward, 30.0f), Scaled(followed->down, 50.0f)));
                m.Velocity = followed->Velocity;
            }
            const bool secondLook = m.kind != kMidAirExplosion && r % 2 == 1;
            StartExplosion(secondLook ? 200 : 180, secondLook ? 215 : 195);
            CountExplosion(world, secondLook ? kStatCrashLook2 : kStatCrashLook1);
        }
        const float d = EyeDistance(m.position);
        if (d < 6000.0f) {
            // Of 100 draws, 33 play 111, 63 play 113, and just 20, 40, 80 and 100 play 112. From
            // 6000 feet a far sound takes over, and from 21120 feet there is silence.
            const bool first = r % 3 == 0, third = r % 20 != 0;
            Sound(first ? 111 : third ? 113 : 112);
            CountExplosion(world, first ? kStatCrashSound1 : third ? kStatCrashSound3 : kStatCrashSound2);
        } else if (d < 21120.0f) {
            Sound(r % 2 == 0 ? 108 : r % 3 == 0 ? 109 : 110);
            CountExplosion(world, kStatFarSound);
        }
    }
    FaceCamera();
    if (followed) {
        m.position = Add(followed->position, Add(Scaled(followed->forward, 30.0f), Scaled(followed->down, 35.0f)));
        m.Velocity = followed->Velocity;
    }
}

void CMunitionForce::HitExplosionStep() {
    CExplosionObject& m = *munition;
    CGameWorld& world = *m.World();
    if (!m.exploding) {
        m.exploding = 1;
        const int r = platform::Rand() % 100 + 1;
        if (m.kind == kBlownApart) {
            if (m.instance) NodeSetScale(m.instance, 1.0f, 1.0f, 1.0f);
            StartExplosion(180, 195);
        } else if (r % 5 == 0) {
            StartExplosion(30, 32);
            CountExplosion(world, kStatFinalLook1);
        } else if (r % 3 != 0) {
            StartExplosion(40, 41);
            CountExplosion(world, kStatFinalLook3);
        } else {
            StartExplosion(35, 37);
            CountExplosion(world, kStatFinalLook2);
        }
        if (EyeDistance(m.position) < 15840.0f) {
            const bool first = r % 2 == 0, third = r % 3 != 0;
            Sound(first ? 111 : third ? 113 : 112);
            CountExplosion(world, first ? kStatFinalSound1 : third ? kStatFinalSound3 : kStatFinalSound2);
        }
        return;
    }
    LiftOutOfGround();
    m.Velocity.z = 0.0f;
    // Following sets the position anew on each step, so the lift above matters only once the
    // object is gone.
    FollowOrDrift(3.0f);
    FaceCameraLevel();
}

void CMunitionForce::TargetExplosionStep() {
    CExplosionObject& m = *munition;
    CGameWorld& world = *m.World();
    if (!m.exploding) {
        m.exploding = 1;
        const int r = platform::Rand() % 100 + 1;
        if (m.kind != kTargetExplosion) {
            m.kind = kBoatExplosion;
            StartExplosion(70, 74);
        } else if (r % 3 == 0) {
            StartExplosion(140, 155);
            CountExplosion(world, kStatTargetLook2);
        } else if (r % 5 != 0) {
            StartExplosion(160, 175);
            CountExplosion(world, kStatTargetLook3);
        } else {
            StartExplosion(120, 135);
            CountExplosion(world, kStatTargetLook1);
        }
        if (m.instance) NodeSetScale(m.instance, m.scale, m.scale, m.scale);
        const bool even = r % 2 == 0, third = r % 3 != 0;
        // Distance never silences this explosion: from 5280 feet on, or with no camera, it plays
        // one of the far sounds.
        if (EyeDistance(m.position) >= 5280.0f) {
            Sound(even ? 108 : third ? 110 : 109);
            CountExplosion(world, kStatFarSound);
        } else {
            Sound(even ? 111 : third ? 113 : 112);
            CountExplosion(world, even ? kStatTargetSound1 : third ? kStatTargetSound3 : kStatTargetSound2);
        }
    }
    FaceCamera();
}

void CMunitionForce::FlakBurstStep() {
    CExplosionObject& m = *munition;
    hitDamage = 2;
    hitRadius = 300.0f;
    if (!m.exploding) {
        FirstOf(scene, kHitsAircraft, [&](CWorldObject& aircraft) {
            // Start and end are the same point, so this tests the 300 feet around the burst and
            // not a path. It runs once, because StartExplosion below sets the flag that guards it.
            CheckHitOf(aircraft, m.position, hitRadius, m.shooterId, m.position, hitDamage);
            return false;  // every aircraft takes its share
        });
        StartExplosion(30, 39);
        // The size ranges from 1.0 to 2.98 in steps of 0.02, so bursts that play the same frames
        // still look different.
        m.scale = 1.0f + float(platform::Rand() % 100) * 0.02f;
        if (m.instance) NodeSetScale(m.instance, m.scale, m.scale, m.scale);
    }
    FaceCamera();
}
