/*
 * Builds the mission's ground targets and carries damage through them. TargetManagerLoad reads the
 * database, loads the meshes, places each group and numbers the elements for network play, in that
 * order, because each step uses the one before. After that, munition hits from CheckHit and
 * percentages from the message queue both end in ApplyDamage, which keeps the element and group
 * totals and sets off alerts, reports, wrecks and group destruction. The online index keeps raw
 * pointers to groups and elements, so neither may be moved or resized once it is built.
 */
#include "render/target/target_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/kernel/blast_report.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/model/model.h"
#include "render/motion/target_instance.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/target/defender_aircraft.h"
#include "render/target/element_explosions.h"
#include "render/target/target_database.h"

namespace {

constexpr uint32_t kCategoryAircraft = 1;
constexpr uint32_t kCategoryGroundTargets = 4;
constexpr float kGroundQueryLimit = 8000.0f;  // feet
constexpr float kOutOfReachZ = 20000.0f;      // below the world
constexpr float kAlertRange = 79200.0f;       // 15 miles
constexpr int32_t kBlastStrength = 100;

// Goes through 32 unsigned bits so that a negative value is not sign-extended into a wider word.
MsgWord IntWord(int32_t v) { return MsgWord(uint32_t(v)); }

float Distance(const Vector3& a, const Vector3& b) {
    Vector3 d;
    return VecLength(VecSub(d, a, b));
}

}  // namespace

TargetManager::TargetManager(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                             CSceneObject* inScene, uint32_t mask)
    : CWorldObject(world, executeList, postOffice, inScene, kCategoryGroundTargets, kModelFirstTarget, kListTargets,
                   mask | kGroupTargetManager) {
    viewMode = 0;
    viewKind = 1;
    WorldObjectSetTwo(90.0f);
}

TargetManager::~TargetManager() {
    // The scene's own tear-down may have come first: then it deleted the instances and this
    // object no longer knows it.
    for (const auto& group : groups)
        if (scene && group->instance) scene->RemoveInstance(group->instance, kListTargets);
}

bool TargetManager::NetworkGame() const { return World()->dplayActive || World()->onlineActive; }

int TargetManager::Run() {
    if (ErrorFlag()) return 0;
    // A message with group 0 marks the empty queue. Messages other than online damage are taken
    // off and dropped.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group == kGroupTargetManager && m.id == kTargetOnlineDamage && !OnOnlineIndexMessage(m.p1, m.p2))
            return 0;
    }
    return 1;
}

int TargetManager::OnOnlineIndexMessage(MsgWord index, MsgWord percent) {
    if (!onlineIndexBuilt) {
        MessageReport("TargetManager Error: No target entry online index list created!");
        return 0;
    }
    // Compared before the lookup, so a number beyond the list is skipped without stopping the
    // simulation.
    if (index >= onlineIndex.size()) return 1;
    const float p = WordFloat(percent);
    if (!std::isfinite(p)) return 1;
    TargetElement& element = *onlineIndex[index].element;
    // Only the part beyond the damage already known is applied: with a limit of 200, 25 percent
    // means 50, so an element at 30 takes 20 more. A lower percentage never repairs. Shooter -1
    // keeps ApplyDamage from sending the damage out again.
    const double d = double(element.damageLimit) * std::clamp(p, 0.0f, 100.0f) * 0.01 - element.damage;
    if (d > 0.0) ApplyDamage(*onlineIndex[index].group, element, platform::TruncateOr<int32_t>(d, 0), -1);
    return 1;
}

int TargetManager::CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint,
                            int32_t damage, float* hitPoint) {
    const Vector3 end{endPoint[0], endPoint[1], endPoint[2]};
    const Vector3 start{startPoint[0], startPoint[1], startPoint[2]};
    int result = 0;
    for (const auto& g : groups) {
        CTargetGroup& group = *g;
        if (!group.instance) continue;
        Vector3 hit;
        int outside = 0;
        const int id = group.instance->IntersectSegment(start, end, hit, outside, 0, -1);
        // An id outside the element list does not count as a direct hit, and the burst test below
        // still gets its turn.
        if (id >= 0 && size_t(id) < group.elements.size()) {
            TargetElement& element = group.elements[size_t(id)];
            ApplyDamage(group, element, damage, shooterId);
            // The struck element is left out here because it has just taken the full damage.
            AreaDamage(group, hit, radius, damage, shooterId, &element);
            if (hitPoint) hitPoint[0] = hit.x, hitPoint[1] = hit.y, hitPoint[2] = hit.z;
            return 1;
        }
        // World z grows downward, so this passes bursts from one foot above the base and lower:
        // with the base at -100, an end at -100.5 goes on and one at -102 is skipped.
        if (outside || !(end.z > group.position.z - 1.0f) || !scene) continue;
        // A burst among the group at or below its base: on the ground under the munition.
        float height = 0.0f;
        Vector3 normal;
        scene->GetTerrainHeight(end, height, normal, kGroundQueryLimit);
        // The terrain height is used as an offset from the queried point, hence the sum;
        // PlaceGroup asks from z 0 and can take it as it is.
        const Vector3 burst{end.x, end.y, end.z + height};
        AreaDamage(group, burst, radius, damage, shooterId, nullptr);
        if (hitPoint) hitPoint[0] = burst.x, hitPoint[1] = burst.y, hitPoint[2] = burst.z;
        // Unlike a direct hit, a burst does not end the loop. Later groups may be damaged too, and
        // hitPoint then keeps the last point written.
        result = 1;
    }
    return result;
}

void TargetManager::AreaDamage(CTargetGroup& group, const Vector3& centre, float radius, int32_t damage,
                               int32_t shooter, const TargetElement* excluded) {
    // Written as a negation so that a NaN radius is refused too; a radius of 0 would also divide
    // by zero below.
    if (!(radius > 0.0f) || !group.instance) return;
    for (TargetElement& element : group.elements) {
        if (&element == excluded) continue;
        Vector3 toward, probe, hit;
        VecNormalize(toward, VecSub(toward, element.referencePoint, centre));
        // The probe runs from the centre towards the element's reference point and is exactly one
        // radius long. An element takes damage only if that segment meets its own part.
        VecAdd(probe, centre, VecScaleLeft(probe, radius, toward));
        int outside = 0;
        if (group.instance->IntersectSegment(centre, probe, hit, outside, 1, element.id) != element.id) continue;
        const float fraction = Distance(hit, centre) / radius;
        // With damage 80 and radius 100, a hit 50 away has fraction 0.5 and gives 80 * (1 - 0.25)
        // = 60. The full 80 applies at the centre and nothing at the rim.
        ApplyDamage(group, element, platform::TruncateOr<int32_t>(damage * (1.0f - fraction * fraction), 0), shooter);
    }
}

void TargetManager::ApplyDamage(CTargetGroup& group, TargetElement& element, int32_t damage, int32_t shooter) {
    damage = std::max(damage, 0);
    const int32_t before = element.damage;
    const int32_t groupBefore = group.damage;
    // The group is charged only what the element can still absorb: at 90 of 100, a hit of 30 adds
    // 10. This must use the damage from before the hit.
    if (element.counted && before < element.damageLimit) group.damage += std::min(damage, element.damageLimit - before);
    // The sum is made in 64 bits so that a very large hit cannot wrap before it is capped at the
    // limit.
    element.damage = int32_t(std::min<int64_t>(int64_t(before) + damage, element.damageLimit));
    // Runs for every call, even when the damage is zero or the element is already a wreck.
    AlertDefenders(shooter);
    if (NetworkGame() && shooter >= 0 && element.onlineIndex >= 0 && element.damageLimit > 0) {
        // Small hits are reported as at least about one percent: with a limit of 500 the floor is
        // 5, so a hit of 2 goes out as 1 percent.
        const int32_t least = platform::TruncateOr<int32_t>(element.damageLimit * 0.011, 0);
        const float percent = float(std::max(damage, least)) * 100.0f / float(element.damageLimit);
        SendMessage(kGroupNetwork, kNetTargetDamageReport, IntWord(element.onlineIndex), FloatWord(percent), 0);
    }
    // Only the hit that brings the element up to its limit goes on, so an element is wrecked once.
    // One with a limit of 0 starts at its limit and never gets past this line.
    if (element.damage < element.damageLimit || before >= element.damageLimit) return;
    DestroyElement(group, element);
    // The share is tested only when a counted element falls: in a group of four with limits of
    // 100, the third loss makes 300 of 400 and destroys it. The test on the earlier damage stops
    // later losses from reporting the group again.
    if (element.counted && group.damage >= 0.75 * group.damageTotal && groupBefore < group.damageTotal)
        DestroyGroup(group, element, shooter);
}

void TargetManager::DestroyElement(CTargetGroup& group, TargetElement& element) {
    // The instance and the element record both hold the variant and have to change together.
    if (group.instance) group.instance->SetEntryVariant(element.id, 1);
    element.variant = 1;
    if (explosions_) explosions_->ExplodeElement(element.referencePoint, element.explosionScale);
    ReportBlast(kBlastNearest, group.type, element.referencePoint);
}

void TargetManager::DestroyGroup(CTargetGroup& group, const TargetElement& element, int32_t shooter) {
    // Filling the damage up marks the group as destroyed for the check in ApplyDamage; surviving
    // elements keep their own damage.
    group.damage = group.damageTotal;
    auto event = std::make_unique<MissionEvent>();
    event->objectClass = group.type;
    event->side = group.side;
    event->value = group.scoreValue;
    event->shooter = shooter;
    PostMissionEvent(*PostOffice(), shooter, float(element.globalId), std::move(event));
    ReportBlast(kBlastArea, group.type, group.position);
}

void TargetManager::ReportBlast(uint32_t id, int32_t groupType, const Vector3& at) {
    DeliverRecord(*PostOffice(), kGroupGuns, id, 0, 0,
                  std::make_unique<BlastReport>(BlastReport{kBlastStrength, groupType, at.x, at.y, at.z}));
}

void TargetManager::AlertDefenders(int32_t shooter) {
    // This looks at the world's netGame flag, not at the two flags NetworkGame combines.
    if (World()->netGame || !scene) return;
    ObjectNode* aircraft = scene->CollectObjectsByMask(kCategoryAircraft);
    CWorldObject* shooterObject = nullptr;
    const DefenderAircraft* shooterView = nullptr;
    // The first pass finds the shooter among the aircraft by vehicle index. Without a match, or
    // when the shooter is not human, nobody is alerted.
    for (ObjectNode* n = aircraft; n && !shooterObject; n = n->next) {
        const auto* view = dynamic_cast<const DefenderAircraft*>(n->object);
        if (view && view->DefenderVehicleIndex() == shooter) shooterObject = n->object, shooterView = view;
    }
    if (shooterView && shooterView->DefenderIsHuman()) {
        DefenderAircraft* nearest = nullptr;
        DefenderAircraft* second = nullptr;
        // Starting both distances at the alert range leaves out aircraft at or beyond it.
        float nearestDistance = kAlertRange, secondDistance = kAlertRange;
        for (ObjectNode* n = aircraft; n; n = n->next) {
            // Candidates must be on side 1 and below 60 percent of their damage limit: with a
            // limit of 100, damage 50 qualifies and 70 does not.
            auto* view = dynamic_cast<DefenderAircraft*>(n->object);
            // The shooter is never sent against itself.
            if (!view || n->object == shooterObject || view->DefenderSide() != 1 ||
                !(view->DefenderDamage() < 0.6f * view->DefenderDamageLimit()))
                continue;
            const float d = Distance(n->object->position, shooterObject->position);
            if (d < nearestDistance) {
                nearest = view;
                nearestDistance = d;
            } else if (d < secondDistance) {
                second = view;
                secondDistance = d;
            }
        }
        if (nearest) nearest->EngageShooter(shooterObject);
        if (second) second->EngageShooter(shooterObject);
    }
    // The collected list is freed here, so a return added after the collection would have to free
    // it as well.
    FreePtrNodeList(&aircraft);
}

namespace {

// Whether the point lies closer to an area's centre than its radius.
bool InMissionArea(const MissionAreas& areas, const Vector3& point) {
    // The count is capped at the array size so that a larger stored value cannot read past the
    // areas.
    const uint32_t count = std::min<uint32_t>(areas.count, kMaxMissionAreas);
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3 centre{areas.centres[i][0], areas.centres[i][1], areas.centres[i][2]};
        // The distance includes z. PlaceGroup tests at z 0, so an area of radius 50 centred at z
        // 30 reaches only 40 across the ground plane.
        if (Distance(point, centre) < areas.radii[i]) return true;
    }
    return false;
}

// The group's body: placement, instance and elements; 0 after a report.
int PlaceGroup(TargetManager& manager, const TargetDatabase& database, const TdbGroupRecord& record,
               CTargetGroup& group) {
    CSceneObject* scene = manager.scene;
    // Groups outside every mission area keep this depth, where the height test in CheckHit rules
    // out ordinary bursts. They still get an instance and elements, so the online numbering covers
    // them.
    group.position = Vector3{record.x, record.y, kOutOfReachZ};
    group.type = record.type;
    group.scoreValue = TargetScoreValue(record.type);
    group.side = record.side;
    if (InMissionArea(manager.World()->missionAreas, Vector3{record.x, record.y, 0.0f})) {
        float height = 0.0f;
        Vector3 normal;
        scene->GetTerrainHeight(Vector3{record.x + 1.0f, record.y + 1.0f, 0.0f}, height, normal, kGroundQueryLimit);
        // With z growing downward, subtracting half a foot sets the group slightly above the
        // terrain.
        group.position.z = height - 0.5f;
    }
    // The cast gives null both when no instance was made and when it is of another type.
    group.instance = dynamic_cast<CTargetInstance*>(scene->AddInstance(uint32_t(group.modelId), kListTargets));
    if (!group.instance) {
        MessageReport("Could not obtain a visual instance for target group #%d", record.groupId);
        return 0;
    }
    // The instance has to stand in its final place before the loop below asks it for the elements'
    // world points.
    NodeSetPosition(group.instance, group.position);
    NodeSetOrientation(group.instance, Vector3{1.0f, 0.0f, 0.0f}, Vector3{0.0f, 1.0f, 0.0f});
    group.elements.resize(record.elements.size());
    for (size_t i = 0; i < record.elements.size(); ++i) {
        const TdbElementRecord& r = record.elements[i];
        TargetElement& e = group.elements[i];
        e.id = r.id;
        // Group 12, element 3 becomes 12003. The unsigned arithmetic lets a huge group id wrap
        // without undefined behaviour.
        e.globalId = int32_t(uint32_t(r.id) + uint32_t(record.groupId) * 1000u);
        e.counted = r.counted;
        e.variant = r.variant;
        e.flags = r.flags;
        e.damageLimit = ResolvedDamageLimit(database, r);
        e.values[0] = r.values[0];
        e.values[1] = r.values[1];
        e.explosionScale = r.explosionScale;
        // The entry is added first because the points and the variant below are looked up by its
        // id.
        if (!group.instance->AddEntry(e.id)) return 0;
        e.groundPoint = group.instance->GetGroundPoint(e.id);
        e.referencePoint = group.instance->GetReferencePoint(e.id);
        group.instance->SetEntryVariant(e.id, e.variant);
    }
    return 1;
}

}  // namespace

int TargetManagerLoad(TargetManager& manager, std::istream& in) {
    TargetDatabase database;
    if (!ReadTargetDatabase(in, database)) return 0;
    CSceneObject* scene = manager.scene;
    if (!scene) return 0;
    for (size_t i = 0; i < database.meshNames.size(); ++i) {
        const std::string& name = database.meshNames[i];
        // The name is cut at its first dot, and a name without one is used whole.
        const std::string path = "Models\\" + name.substr(0, name.find('.'));
        // Model ids follow the order of the mesh list; the groups below work out the same id from
        // their mesh's position.
        if (!scene->LoadModel(path.c_str(), kModelFirstTarget + uint32_t(i))) return 0;
    }
    for (const TdbGroupRecord& record : database.groups) {
        // The match is exact, including case, and a repeated name resolves to its first place.
        const auto mesh = std::find(database.meshNames.begin(), database.meshNames.end(), record.meshName);
        if (mesh == database.meshNames.end()) {
            MessageReport("Could not find the mesh needed for Target Group #%d", record.groupId);
            return 0;
        }
        auto group = std::make_unique<CTargetGroup>();
        group->scene = scene;
        group->groupId = record.groupId;
        group->modelId = int32_t(kModelFirstTarget + uint32_t(mesh - database.meshNames.begin()));
        // The manager owns the group before it is placed, so if placing fails its destructor can
        // still remove the instance. The group lives on the heap, so the reference holds while the
        // vector grows.
        CTargetGroup& placed = *manager.groups.emplace_back(std::move(group));
        if (!PlaceGroup(manager, database, record, placed)) return 0;
    }
    int32_t nextOnline = 0;
    for (const auto& group : manager.groups) {
        for (TargetElement& e : group->elements) {
            if (e.counted) group->damageTotal += e.damageLimit;
            // Numbers run on across groups in file order and skip elements without a zone: three
            // elements with the middle one lacking a zone get 0, -1 and 1, and the next group
            // starts at 2.
            e.onlineIndex = group->instance->HasZone(e.id) ? nextOnline++ : -1;
        }
    }
    if (manager.NetworkGame()) {
        manager.onlineIndex.resize(size_t(nextOnline));
        for (const auto& group : manager.groups)
            for (TargetElement& e : group->elements)
                if (e.onlineIndex >= 0) manager.onlineIndex[size_t(e.onlineIndex)] = {group.get(), &e};
        // Set even when the list is empty; incoming numbers are then ignored instead of ending the
        // run with an error.
        manager.onlineIndexBuilt = true;
    }
    return 1;
}
