/*
 * Keeps one target record up to date and points the aircraft's ttwRecord at it, where CTgtInfo
 * reads it. UpdateDevice chooses the source by master mode: a selected track, an approach or a
 * ground group. For ground groups, DesignateGround compares the scale and side filter with those
 * it last saw, keeps, changes or drops the designated index, and may itself widen the aircraft's
 * scale. FillFromGroup then turns that group into the record. This object must outlive the
 * aircraft's use of the pointer.
 */
#include "cockpit/hmd/tsd_scale.h"

#include <algorithm>

#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "cockpit/hmd/hmd_element.h"
#include "render/target/target_manager.h"
#include "render/target/track_records.h"
#include "sim/aircraft/approach_record.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"

namespace {

enum MasterMode : int32_t { kGround = 0, kAirToAir = 1, kLanding = 2, kBoats = 3 };

constexpr float kFeetPerMile = 5280.0f;
// Half of a range is the limit for a ground target: at index 2, 10 miles, it must be within 5.
constexpr float kRangeMiles[] = {2.5f, 5.0f, 10.0f, 20.0f, 40.0f, 80.0f};
constexpr int32_t kScales = int32_t(std::size(kRangeMiles));
// Must equal the table's last entry, since DesignateGround takes any smaller range as one that can
// still be widened.
constexpr float kWidestRange = 80.0f;
// CTgtInfo leaves the picture out for this index in master mode 2.
constexpr int32_t kApproachPicture = 14;
constexpr int32_t kBothSides = 2;

// The range of a scale index; an index outside the table reads its nearest end.
float RangeOf(int32_t scale) { return kRangeMiles[std::clamp(scale, 0, kScales - 1)]; }

bool PassesFilter(int32_t filter, int32_t side) {
    if (filter == 1) return side == 1;
    if (filter == 2) return side == 0;
    return true;
}

// The side of a tracked aircraft or boat, and what destroying it is worth.
bool SideAndValue(CWorldObject* object, int32_t* side, int32_t* value) {
    auto* moving = dynamic_cast<CMovingObject*>(object);
    if (!moving) return false;
    if (auto* plane = dynamic_cast<CPlaneObject*>(object))
        *side = plane->side;
    else if (auto* boat = dynamic_cast<CBoatObject*>(object))
        *side = boat->Side;
    else
        return false;
    *value = moving->scoreValue;
    return true;
}

}  // namespace

CTSDScale::CTSDScale(CGameWorld* inWorld, CExecuteList* inExecuteList) : executeList(inExecuteList), world(inWorld) {}

TargetManager* CTSDScale::FindTargetManager() const {
    if (!world) return nullptr;
    for (CProcess* p : world->objectList)
        if (auto* manager = dynamic_cast<TargetManager*>(p)) return manager;
    return nullptr;
}

// Null for kNone, for an index past the end or without a manager, so it also serves as the check
// that an index is still valid.
const CTargetGroup* CTSDScale::Group(const TargetManager* manager, int32_t index) const {
    if (!manager || index < 0 || size_t(index) >= manager->groups.size()) return nullptr;
    return manager->groups[size_t(index)].get();
}

bool CTSDScale::UpdateDevice(int32_t page) {
    if (!plane) return true;
    window = page == 1 ? TsdWindow{317, 70, 246, 15, 399, 143} : TsdWindow{317, 299, 246, 244, 399, 372};
    switch (plane->masterMode) {
        case kAirToAir: FillFromAirTrack(); break;
        case kBoats: FillFromBoat(); break;
        case kLanding:
            // Without an approach record, landing mode works like ground mode.
            if (plane->approachRecord)
                FillFromApproach();
            else
                DesignateGround();
            break;
        case kGround: DesignateGround(); break;
        // Other modes leave the record as it was last filled.
        default: break;
    }
    plane->ttwRecord = &record;
    return true;
}

namespace {

// The fields an air contact and a surface contact share.
template <typename Track>
void FillFromTrack(TTWRecord& r, const CPlaneObject& plane, const Track& track, const CGameWorld& world) {
    r = TTWRecord{};
    r.pictureIndex = track.modelId;
    std::copy(std::begin(track.position), std::end(track.position), r.position);
    r.distance = track.distance;
    r.airspeed = track.speed;
    r.damage = track.damagePercent;
    r.side = track.side;
    // Height is negative upwards: -3000 becomes an elevation of 3000.
    r.elevation = -track.position[2];
    int32_t side = 0, value = 0;
    // The side compared is the object's, not the track's. If the object is null or of the
    // aircraft's own side, the point value keeps its default.
    if (SideAndValue(track.object.Resolve(world), &side, &value) && side != plane.side) r.pointValue = value;
}

}  // namespace

void CTSDScale::FillFromAirTrack() {
    if (!plane->selectedAirTrack) {
        record = TTWRecord{};
        return;
    }
    FillFromTrack(record, *plane, *plane->selectedAirTrack, *world);
    record.pilotSkill = plane->selectedAirTrack->pilotSkill;
}

void CTSDScale::FillFromBoat() {
    if (!plane->selectedBoat) {
        record = TTWRecord{};
        return;
    }
    FillFromTrack(record, *plane, *plane->selectedBoat, *world);
}

void CTSDScale::FillFromApproach() {
    const ApproachRecord& approach = *plane->approachRecord;
    record = TTWRecord{};
    record.pictureIndex = kApproachPicture;
    record.distance = approach.distance / kFeetPerMile;
    // The strip call is the one state the approach keeps.
    record.approachState = int32_t(approach.stripCalled);
    // Without an airbase, position and elevation keep the record's defaults.
    if (const AirbaseRecord* base = approach.airbase) {
        std::copy(std::begin(base->refPoint), std::end(base->refPoint), record.position);
        record.elevation = std::max(0.0f, -base->refPoint[2]);
    }
}

float CTSDScale::MilesTo(const CTargetGroup& group) const {
    return VecDistance(plane->position, group.position) / kFeetPerMile;
}

// The list follows the manager's order, not distance, and stops at 40. It is emptied even when
// there is no manager.
void CTSDScale::Collect(const TargetManager* manager) {
    candidates.clear();
    if (!manager) return;
    const float half = RangeOf(plane->tsdScaleIndex) / 2.0f;
    for (size_t i = 0; i < manager->groups.size() && candidates.size() < size_t(kMaxCandidates); ++i) {
        const CTargetGroup& g = *manager->groups[i];
        if (g.shown != 0 && g.type != 0 && PassesFilter(plane->sideFilter, g.side) && MilesTo(g) < half)
            candidates.push_back(int32_t(i));
    }
}

void CTSDScale::DesignateGround() {
    const TargetManager* manager = FindTargetManager();
    // After this the index is either kNone or valid, which the unchecked uses of Group below rely
    // on.
    if (!Group(manager, designated)) designated = kNone;
    const auto first = [&] { return candidates.empty() ? kNone : candidates.front(); };

    bool changed = false;
    if (plane->sideFilter != lastFilter) {
        designated = kNone;
        changed = true;
        lastFilter = plane->sideFilter;
    }
    // A target still within half the new range is kept, and one outside gives way to the first
    // candidate. With none designated, a pick is made at once.
    if (plane->tsdScaleIndex != lastScale) {
        if (designated != kNone) {
            if (MilesTo(*Group(manager, designated)) > RangeOf(plane->tsdScaleIndex) / 2.0f) {
                Collect(manager);
                designated = first();
            }
        } else {
            changed = true;
        }
    }
    // Saved before auto-scale can raise the index, so that rise counts as a scale change on the
    // next call, where a target that still fits is kept.
    lastScale = plane->tsdScaleIndex;

    int32_t newTarget = 0;
    if (plane->ttwCycleRequest || changed) {
        plane->ttwCycleRequest = 0;
        newTarget = 1;
        Collect(manager);
        if (designated == kNone) {
            designated = first();
        } else {
            const int32_t id = Group(manager, designated)->groupId;
            // With candidates 3, 7 and 9, target 7 gives way to 9, and 9 to 3. A target no longer
            // in the list also leads to the first.
            const auto at = std::find_if(candidates.begin(), candidates.end(),
                                         [&](int32_t i) { return Group(manager, i)->groupId == id; });
            designated = at == candidates.end() || std::next(at) == candidates.end() ? first() : *std::next(at);
        }
    } else if (const int32_t kept = designated; kept != kNone) {
        // Auto-scale: the first wider range whose half holds the target, or the target is dropped.
        const float d = MilesTo(*Group(manager, kept));
        // At index 2 with a target 6 miles off, half of 10 is too short but half of 20 holds it,
        // so the scale becomes 3. Beyond 40 miles no range fits and the target stays dropped.
        if (d > RangeOf(plane->tsdScaleIndex) / 2.0f) {
            designated = kNone;
            if (RangeOf(plane->tsdScaleIndex) < kWidestRange)
                for (int32_t s = std::max(plane->tsdScaleIndex, 0); s < kScales; ++s)
                    if (RangeOf(s) / 2.0f > d) {
                        plane->tsdScaleIndex = s;
                        designated = kept;
                        break;
                    }
        }
    } else if (executeList && executeList->oneSecondFlag) {
        // With no target, candidates are searched only when the one-second flag is set.
        Collect(manager);
        designated = first();
    }
    FillFromGroup(Group(manager, designated));
    // Set last, because FillFromGroup resets the whole record.
    record.newTarget = newTarget;
}

void CTSDScale::FillFromGroup(const CTargetGroup* group) {
    // The approach state and the side are left as they were.
    const int32_t approachState = record.approachState, side = record.side;
    record = TTWRecord{};
    record.approachState = approachState;
    record.side = side;
    if (!group) {
        record.pictureIndex = 0;
        return;
    }
    const float range = RangeOf(plane->tsdScaleIndex);
    const Vector3 offset = VecDifference(group->position, plane->position);
    record.pictureIndex = group->type;
    record.position[0] = group->position.x;
    record.position[1] = group->position.y;
    record.position[2] = group->position.z;
    // At a 10 mile range, 3 miles east is 48 pixels, so x is 317 + 48 = 365. Half the range is 80
    // pixels, which the clamp holds at 389.
    record.tsdX = std::clamp(window.centreX + hmd::Trunc(offset.y / kFeetPerMile * 160.0f / range), window.left - 3,
                             window.right - 10);
    record.tsdY = std::clamp(window.centreY - hmd::Trunc(offset.x / kFeetPerMile * 133.0f / range), window.top - 3,
                             window.bottom - 10);
    record.distance = MilesTo(*group);
    record.elevation = std::max(0.0f, -group->position.z);
    // Hits taken as a percentage, so 3 of 4 give 75; a limit below 1 gives 0 and avoids dividing
    // by zero.
    record.damage = group->damageTotal >= 1 ? float(group->damage) / float(group->damageTotal) * 100.0f : 0.0f;
    if (group->side != plane->side && group->side != kBothSides) record.pointValue = group->scoreValue;
}
