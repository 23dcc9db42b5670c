// The contact lists of the tactical display: the aircraft of air-to-air mode and the boats of
// boat mode, one of each selected and copied apart for the displays and the guns, with the
// display's scale stepping out to keep the selected contact on it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"

namespace {

// Keeps a list of contact records for aircraft and another for boats, and a separate copy of the
// selected one that outlives each rebuild of its list. One Track template does the work for both,
// with AirContacts and BoatContacts supplying the list, the selection, the filter and the record's
// contents. Each run settles the display scale first, then the selected contact, then rebuilds the
// list if needed, and last answers a request to cycle. Scale, side filter and cycle request are
// shared by both trackers, so a change of mode must be passed in to force a rebuild.
constexpr float kFeetPerMile = 5280.0f;
constexpr int kLargestScale = 5;
// Display radius in miles and the distance under which two contacts show as one, by scale.
constexpr float kScaleRadius[kLargestScale + 1] = {1.25f, 2.5f, 5.0f, 10.0f, 20.0f, 40.0f};
// Zero for the scales below the first merging one, where contacts are never merged.
constexpr float kMergeSeparation[kLargestScale + 1] = {0.0f, 0.0f, 0.0f, 3200.0f, 6400.0f, 12800.0f};
constexpr int kFirstMergingScale = 3;
// Must equal the last entry of the radius table: Track stops stepping out when it reaches this
// value, and a mismatch would let the scale index run past the table.
constexpr float kLargestRadius = 40.0f;
constexpr float kNoneNearer = 9999999.0f;  // ft

void Store(float out[3], const Vector3& p) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// A limit of zero or less gives 0 instead of a division by zero. The result is not capped: damage
// 150 of 100 gives 150.
float DamagePercent(float damage, float limit) { return limit > 0.0f ? damage / limit * 100.0f : 0.0f; }

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kKnotsPerFootSecond = 0.59210527f;

// What the two trackers do differently.
struct AirContacts {
    using Record = AircraftTrack;
    static constexpr uint32_t kCategory = kCategoryAircraft;
    // On the close scales a lost selection is replaced by the nearest aircraft; boats take the
    // head of the list at any scale.
    static constexpr bool kPickNearestBelowMerging = true;
    static PtrList<Record>& List(CPlaneObject& own) { return own.airTracks; }
    static Record*& Selected(CPlaneObject& own) { return own.selectedAirTrack; }
    static Record* Init(Record* record) { return AircraftTrackInit(record); }
    static void Copy(Record* to, const Record* from) { AircraftTrackCopy(to, from); }
    // Another aircraft, in one piece and still flying.
    static CPlaneObject* Contact(const CPlaneObject& own, CWorldObject* object) {
        auto* plane = dynamic_cast<CPlaneObject*>(object);
        if (!plane || plane->objectId == own.objectId || plane->blownApart || plane->removed) return nullptr;
        return plane;
    }
    static int32_t SideOf(const CPlaneObject& plane) { return plane.side; }
    // The values are a snapshot of the aircraft, and only a rebuild of the list renews them.
    static void Fill(Record& record, CPlaneObject& plane, float miles) {
        record.object = WorldObjectRef(&plane);
        Store(record.position, plane.position);
        record.side = plane.side;
        record.heading = plane.heading * kRadiansToDegrees;
        record.distance = miles;
        record.speed = plane.speed * kKnotsPerFootSecond;
        record.modelId = static_cast<int32_t>(plane.modelId);
        record.damagePercent = DamagePercent(plane.damage, plane.damageLimit);
        // The skill is cut to a whole number, held within the range of int32_t.
        record.pilotSkill = platform::TruncateClamped<int32_t>(plane.skillLevel, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max(), 0);
        record.vehicleIndex = plane.objectId;
    }
    // Aircraft are matched by object id, boats by their object reference.
    static bool SameContact(const Record& a, const Record& b) { return a.vehicleIndex == b.vehicleIndex; }
};

struct BoatContacts {
    using Record = SurfaceTrack;
    static constexpr uint32_t kCategory = kCategoryBoat;
    static constexpr bool kPickNearestBelowMerging = false;
    static PtrList<Record>& List(CPlaneObject& own) { return own.boatTracks; }
    static Record*& Selected(CPlaneObject& own) { return own.selectedBoat; }
    static Record* Init(Record* record) { return SurfaceTrackInit(record); }
    static void Copy(Record* to, const Record* from) { SurfaceTrackCopy(to, from); }
    // Every boat; the side filter alone chooses among them.
    static CBoatObject* Contact(const CPlaneObject&, CWorldObject* object) {
        return dynamic_cast<CBoatObject*>(object);
    }
    static int32_t SideOf(const CBoatObject& boat) { return boat.Side; }
    static void Fill(Record& record, CBoatObject& boat, float miles) {
        record.object = WorldObjectRef(&boat);
        Store(record.position, boat.position);
        record.side = boat.Side;
        record.heading = boat.heading * kRadiansToDegrees;
        record.distance = miles;
        record.modelId = static_cast<int32_t>(boat.modelId);
        record.damagePercent = DamagePercent(boat.Damage, boat.DamageLimit);
    }
    static bool SameContact(const Record& a, const Record& b) { return a.object == b.object; }
};

// Side filter 1 shows side 1, filter 2 side 0; both sides' contacts (side 2) always show.
bool PassesSideFilter(int32_t filter, int32_t side) {
    // Side 2 is tested first, so no filter hides it. Filter 0, or any value other than 1 and 2,
    // shows everything.
    if (side == 2) return true;
    if (filter == 1) return side == 1;
    if (filter == 2) return side == 0;
    return true;
}

// The list holds bare pointers, so the records are deleted before it is cleared. The selected copy
// is not in the list and survives.
template <class Kind>
void DeleteRecords(PtrList<typename Kind::Record>& list) {
    for (auto* record : list) delete record;
    list.Clear();
}

template <class Kind>
void DropSelection(typename Kind::Record*& selected) {
    delete selected;
    selected = nullptr;
}

// Marks `record` selected and copies it into the selected copy, made when there is none.
template <class Kind>
void Select(typename Kind::Record& record, typename Kind::Record*& selected) {
    // The mark on a record selected earlier is not cleared here; a caller that moves the selection
    // must do that first.
    if (!selected) selected = Kind::Init(new typename Kind::Record);
    record.selected = 1;
    Kind::Copy(selected, &record);
}

// The list must not be empty. The nearest search always finds a record, since listed contacts lie
// within 40 miles, or 211,200 ft, far below the starting value.
template <class Kind>
typename Kind::Record* PickAfterLoss(const PtrList<typename Kind::Record>& list, int scale) {
    if (!Kind::kPickNearestBelowMerging || scale >= kFirstMergingScale) return list.head->data;
    typename Kind::Record* nearest = nullptr;
    float best = kNoneNearer;
    for (auto* record : list) {
        const float feet = record->distance * kFeetPerMile;
        if (feet < best) {
            best = feet;
            nearest = record;
        }
    }
    return nearest;
}

// Whether a record of the list stands closer than `separation` feet to `point`.
template <class Kind>
bool NearAnother(const PtrList<typename Kind::Record>& list, const Vector3& point, float separation) {
    // Checks only the records already listed, so the first contact collected stands for its group.
    // At scale 3 one 3000 ft from a listed contact is left out, and one 3300 ft away is kept.
    for (const auto* record : list)
        if (VecDistance(point, VecFrom(record->position)) < separation) return true;
    return false;
}

// Runs one pass for one kind of contact. Between rebuilds the list stays as it was, and only the
// selected copy's position follows its object.
template <class Kind>
void Track(CPlaneObject& own, int32_t modeChanged) {
    auto& list = Kind::List(own);
    auto*& selected = Kind::Selected(own);
    const CGameWorld& world = *own.World();

    // Keys and displays only set 0 to 5; anything else would index past the tables.
    own.tsdScaleIndex = std::clamp(own.tsdScaleIndex, 0, kLargestScale);
    float radius = kScaleRadius[own.tsdScaleIndex];
    bool rebuild = modeChanged != 0 || own.sideFilter != own.previousSideFilter;
    own.previousSideFilter = own.sideFilter;

    if (own.tsdScaleIndex != own.previousTsdScaleIndex) {
        rebuild = true;
        // When the scale was stepped in past the selected contact, the selection is given up;
        // otherwise the code below would step the scale straight out again. Going from 10 to 5
        // miles with the contact at 8 drops it, at 4 keeps it.
        if (selected && own.tsdScaleIndex < own.previousTsdScaleIndex &&
            VecDistance(own.position, VecFrom(selected->position)) / kFeetPerMile > radius)
            DropSelection<Kind>(selected);
    }
    own.previousTsdScaleIndex = own.tsdScaleIndex;

    if (selected) {
        // Measured to the position stored by an earlier run; the refresh below counts from the
        // next one.
        const float miles = VecDistance(own.position, VecFrom(selected->position)) / kFeetPerMile;
        const CWorldObject* live = selected->object.Resolve(world);
        if (!live) {
            DropSelection<Kind>(selected);
            rebuild = true;
        } else {
            Store(selected->position, live->position);
            // One step out for each run: a contact at 18 miles on the 5 mile scale brings 10 miles
            // now and 20 at the next run. The local radius changes with the index, so the rebuild
            // below already uses the new range. At 40 miles there is no further step and the
            // selection is dropped.
            if (miles > radius) {
                if (radius < kLargestRadius) {
                    radius = kScaleRadius[++own.tsdScaleIndex];
                } else {
                    DropSelection<Kind>(selected);
                }
                rebuild = true;
            }
        }
    }

    // Without a change the list is rebuilt only when the one-second flag is set.
    if (rebuild || own.ExecuteList()->oneSecondFlag) {
        DeleteRecords<Kind>(list);
        ObjectNode* objects = own.scene ? own.scene->CollectObjectsByMask(Kind::kCategory) : nullptr;
        bool found = false;
        for (ObjectNode* node = objects; node; node = node->next) {
            auto* contact = Kind::Contact(own, node->object);
            if (!contact || !PassesSideFilter(own.sideFilter, Kind::SideOf(*contact))) continue;
            const float feet = VecDistance(own.position, contact->position);
            // Written as a negated comparison so that a distance that is not a number is rejected
            // too.
            if (!(feet / kFeetPerMile < radius)) continue;
            if (own.tsdScaleIndex >= kFirstMergingScale &&
                NearAnother<Kind>(list, contact->position, kMergeSeparation[own.tsdScaleIndex]))
                continue;
            auto* record = Kind::Init(new typename Kind::Record);
            Kind::Fill(*record, *contact, feet / kFeetPerMile);
            // The new record takes over the mark, and the selected copy gets its fresh values.
            if (selected && Kind::SameContact(*record, *selected)) {
                record->selected = 1;
                Kind::Copy(selected, record);
                found = true;
            }
            list.AddTail(record);
        }
        FreePtrNodeList(&objects);
        // No listed record matched the selection, whether there was none, it left the range or
        // filter, or it was merged into a neighbour. Another takes its place, so a list with
        // records always leaves a rebuild with a selection.
        if (!found && !list.Empty()) Select<Kind>(*PickAfterLoss<Kind>(list, own.tsdScaleIndex), selected);
        if (list.Empty()) DropSelection<Kind>(selected);
    }

    // The request is cleared at once, so each one moves the selection a single step.
    if (own.ttwCycleRequest) {
        own.ttwCycleRequest = 0;
        if (list.Empty()) {
            DropSelection<Kind>(selected);
        } else if (!selected) {
            Select<Kind>(*list.head->data, selected);
        } else {
            // Moves from the marked record to the next and from the last back to the head. With a
            // single record the mark is cleared and set again on the same one. The break is
            // needed, or the loop would reach the newly marked record and move on again.
            for (auto* node = list.head; node; node = node->next) {
                if (!node->data->selected) continue;
                node->data->selected = 0;
                Select<Kind>(*(node->next ? node->next : list.head)->data, selected);
                break;
            }
        }
    }
}

// Removes records whose object no longer resolves, without waiting for the next rebuild. No new
// selection is made here; that is left to Track.
template <class Kind>
void DropLost(const CGameWorld& world, PtrList<typename Kind::Record>& list, typename Kind::Record*& selected) {
    for (auto* node = list.head; node;) {
        // Read before the node is removed from the list, since it can't be relied on afterwards.
        auto* next = node->next;
        if (!node->data->object.Resolve(world)) {
            delete node->data;
            list.Remove(node);
        }
        node = next;
    }
    // The selected copy holds its own reference and needs its own test.
    if (selected && !selected->object.Resolve(world)) DropSelection<Kind>(selected);
}

}  // namespace

void CPlaneObject::TrackAircraft(int32_t modeChanged) { Track<AirContacts>(*this, modeChanged); }

void CPlaneObject::BoatAutoScale(int32_t modeChanged) { Track<BoatContacts>(*this, modeChanged); }

// Both kinds are cleared whichever mode the display is in, because the records of the idle mode
// stay in their list.
void CPlaneObject::DropLostContacts() {
    DropLost<AirContacts>(*World(), airTracks, selectedAirTrack);
    DropLost<BoatContacts>(*World(), boatTracks, selectedBoat);
}
