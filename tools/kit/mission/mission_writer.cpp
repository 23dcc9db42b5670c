/*
 * Turns the records held by a MissionWriter into one fixed-size binary image and saves it. The
 * fields go out one after another through a ByteWriter without tags or offsets, so the order of
 * the write calls is the file format. Lists shorter than their fixed count are filled up with
 * default records, and longer ones are refused. PlaceLinkPair marks the words it fixes, and Build
 * uses those marks to refuse a pair that came about by accident.
 */
#include "tools/kit/mission/mission_writer.h"

#include <cmath>

#include "platform/base/atomic_file.h"
#include "tools/kit/byte_writer.h"

namespace kit {

namespace {

constexpr size_t kNameField = 255;
constexpr int kWaypoints = 10;
constexpr int kRoutePoints = 100;
constexpr int kTargetAreas = 10;

// The vehicle words the link pairs read (words 6 to 16 of the game's record), by their
// place in the pair table: pair k is (word k, word k + 3).
int32_t* LinkWord(MissionVehicle& v, int word) {
    // Pair 0 is linkIndex[0] with linkIndex[3], pair 3 is linkIndex[3] with formationSlot, and
    // pair 7 is targetIndex with pilotLinkIndex. So linkIndex[3] is the slot of pair 0 and the
    // index of pair 3 at once. The caller keeps word within 0 to 10.
    int32_t* words[11] = {&v.linkIndex[0],    &v.linkIndex[1],    &v.linkIndex[2],  &v.linkIndex[3],
                          &v.linkBlock[1][0], &v.linkBlock[2][0], &v.formationSlot, &v.targetIndex,
                          &v.linkWord14,      &v.linkWord15,      &v.pilotLinkIndex};
    return words[word];
}

int32_t LinkWordValue(const MissionVehicle& v, int word) { return *LinkWord(const_cast<MissionVehicle&>(v), word); }

// Whether the aircraft links pair k: a vehicle index 0 to 24 with a link slot 1 to 7.
bool PairUsed(const MissionVehicle& v, int k) {
    // A default vehicle links nothing: pair 3 has slot 1 from formationSlot but index -1, and pair
    // 6 has index 1 but slot -1.
    const int32_t index = LinkWordValue(v, k), slot = LinkWordValue(v, k + 3);
    return index >= 0 && index <= 24 && slot >= 1 && slot <= 7;
}

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// The order here is p2, p1, group, id. Route points and timed messages store the same values in
// other orders, so they do not go through this function.
void Message(ByteWriter& w, const MissionMessage& m) { w.I32(m.p2).I32(m.p1).I32(m.group).I32(m.id); }

// Writes one record of 6020 bytes: 172 of header, 10 waypoints of 136, the route count, 100 route
// points of 44, 80 of tail table and the group id.
bool WriteVehicle(ByteWriter& w, const MissionVehicle& v, int index, std::string& error) {
    const std::string name = "vehicle " + std::to_string(index);
    if (v.waypoints.size() > size_t(kWaypoints)) return Fail(error, name + " has more than 10 waypoints");
    if (v.route.size() > size_t(kRoutePoints)) return Fail(error, name + " has more than 100 route points");
    if (!Finite({v.initialSpeed, v.roll, v.pitch, v.heading, v.north, v.east, v.down}))
        return Fail(error, name + " has a start value that is not a number");
    w.I32(v.invulnerable).I32(v.side).I32(v.pilotKind).I32(v.skillLevel).I32(v.visualType);
    for (int k = 0; k < 4; ++k)
        w.I32(v.linkIndex[k]).I32(v.linkBlock[k][0]).I32(v.linkBlock[k][1]).I32(v.linkBlock[k][2]);
    w.I32(v.formationSlot).I32(v.targetIndex).I32(v.linkWord14).I32(v.linkWord15).I32(v.pilotLinkIndex);
    w.F32(v.initialSpeed).I32(v.headerWord21).I32(v.wingStoreType).I32(v.centerStoreType);
    w.F32(v.roll).F32(v.pitch).F32(v.heading).F64(v.north).F64(v.east).F64(v.down);
    w.I32(v.headerWord18).I32(v.fadLevel).I32(v.gearDown).I32(v.formationMode);
    for (int i = 0; i < kWaypoints; ++i) {
        const MissionWaypoint p = size_t(i) < v.waypoints.size() ? v.waypoints[size_t(i)] : MissionWaypoint{};
        bool finite = std::isfinite(p.limit);
        for (double param : p.params) finite = finite && std::isfinite(param);
        if (!finite) return Fail(error, name + " waypoint " + std::to_string(i) + " has a value that is not a number");
        w.I32(p.maneuver).I32(p.word1).I32(p.word2).F32(p.limit);
        for (double param : p.params) w.F64(param);
        Message(w, p.arrivalA);
        Message(w, p.arrivalB);
    }
    // All 100 points follow whatever the route holds, so this count tells how many of them were
    // set.
    w.I32(int32_t(v.route.size()));
    for (int i = 0; i < kRoutePoints; ++i) {
        const MissionRoutePoint p = size_t(i) < v.route.size() ? v.route[size_t(i)] : MissionRoutePoint{};
        if (!Finite({p.param, p.north, p.east, p.down}))
            return Fail(error, name + " route point " + std::to_string(i) + " has a value that is not a number");
        w.F32(p.param).F64(p.north).F64(p.east).F64(p.down);
        w.I32(p.message.id).I32(p.message.group).I32(p.message.p2).I32(p.message.p1);
    }
    for (uint32_t word : v.tailTable) w.U32(word);
    w.I32(v.groupId);
    return true;
}

void WriteAirbase(ByteWriter& w, const MissionAirbase& a) {
    w.I32(a.owner).I32(a.kind).I32(a.baseId).I32(a.approach).I32(a.width).I32(a.length).I32(a.approachDistance);
    for (const int32_t* p : {a.centre, a.taxiPoint, a.pointB, a.pointC}) w.I32(p[0]).I32(p[1]).I32(p[2]);
}

void WriteGoal(ByteWriter& w, const MissionGoal& g) {
    w.I32(g.actor).I32(g.subject).I32(g.kind);
    for (int32_t word : g.words) w.I32(word);
    for (int32_t flag : g.lists) w.I32(flag);
}

bool WriteSettings(ByteWriter& w, const MissionSettings& s, std::string& error) {
    if (s.targetAreas.size() > size_t(kTargetAreas)) return Fail(error, "more than 10 target areas");
    // A name may have at most 254 characters, which leaves one byte of the field for the
    // terminator. A zero inside it would end the name early for a reader that stops at the first
    // one.
    for (const std::string* name : {&s.gunDataName, &s.name2})
        if (name->size() >= kNameField || name->find('\0') != std::string::npos)
            return Fail(error, "the name \"" + name->substr(0, 40) + "...\" does not fit its 255-byte field");
    if (!Finite({s.word0, s.word1, s.word5})) return Fail(error, "a settings value is not a number");
    w.F32(s.word0).F32(s.word1).I32(s.word2).I32(s.word3).I32(s.eyepoint).F32(s.word5);
    w.FixedString(s.gunDataName, kNameField).FixedString(s.name2, kNameField);
    for (int i = 0; i < kTargetAreas; ++i) {
        const MissionTargetArea a = size_t(i) < s.targetAreas.size() ? s.targetAreas[size_t(i)] : MissionTargetArea{};
        if (!Finite({a.north, a.east, a.radiusMiles}))
            return Fail(error, "target area " + std::to_string(i) + " has a value that is not a number");
        w.F32(a.north).F32(a.east).F32(a.radiusMiles);
    }
    return true;
}

// The records of a list, then default ones up to its fixed count.
template <class Record, class Put>
bool WriteList(const std::vector<Record>& records, int count, const char* what, std::string& error, Put put) {
    if (records.size() > size_t(count)) return Fail(error, "more than " + std::to_string(count) + " " + what);
    for (int i = 0; i < count; ++i) put(size_t(i) < records.size() ? records[size_t(i)] : Record{});
    return true;
}

}  // namespace

MissionVehicle& MissionWriter::Vehicle(int index) {
    // Index -3 gives vehicle 0 and index 40 gives vehicle 31. Values set through this reference
    // are not marked as placed, so they do not make PlaceLinkPair refuse.
    return vehicles_[index < 0 ? 0 : index >= kVehicles ? kVehicles - 1 : index];
}

bool MissionWriter::PlaceLinkPair(int vehicle, int k, int32_t vehicleIndex, int32_t linkSlot, std::string& error) {
    if (vehicle < 0 || vehicle >= kVehicles)
        return Fail(error, "link pair of vehicle " + std::to_string(vehicle) + ", which is not 0 to 31");
    if (k < 0 || k >= kMissionLinkPairs) return Fail(error, "link pair " + std::to_string(k) + " is not 0 to 7");
    MissionVehicle& v = vehicles_[vehicle];
    const int words[2] = {k, k + 3};
    const int32_t values[2] = {vehicleIndex, linkSlot};
    // Both words are checked before either is set, so a refused pair leaves the vehicle as it was.
    // Once pair 0 is placed as (5, 2), word 3 holds 2: pair 3 is then accepted with vehicle index
    // 2 and refused with 7.
    for (int i = 0; i < 2; ++i)
        if (placed_[vehicle][words[i]] && *LinkWord(v, words[i]) != values[i])
            return Fail(error, "link pair " + std::to_string(k) + " of vehicle " + std::to_string(vehicle) +
                                   " needs a word another pair holds with " + std::to_string(*LinkWord(v, words[i])));
    for (int i = 0; i < 2; ++i) {
        *LinkWord(v, words[i]) = values[i];
        placed_[vehicle][words[i]] = true;
    }
    pairPlaced_[vehicle][k] = true;
    return true;
}

bool MissionWriter::CheckLinkPairs(int vehicle, std::string& error) const {
    const MissionVehicle& v = vehicles_[vehicle];
    for (int k = 0; k < kMissionLinkPairs; ++k) {
        if (!pairPlaced_[vehicle][k]) continue;
        // Pair k - 3 reads word k as its slot, and pair k + 3 reads word k + 3 as its index. If
        // pair 0 is placed as (5, 2) while formationSlot is still 1, pair 3 reads (2, 1) and would
        // link vehicle 2 into slot 1, so the build is refused. Placing pair 3 as well makes that
        // link a deliberate one and lifts the refusal.
        for (int j : {k - 3, k + 3}) {
            if (j < 0 || j >= kMissionLinkPairs || pairPlaced_[vehicle][j] || !PairUsed(v, j)) continue;
            return Fail(error, "vehicle " + std::to_string(vehicle) + ": placing link pair " + std::to_string(k) +
                                   " makes pair " + std::to_string(j) + " link vehicle " +
                                   std::to_string(LinkWordValue(v, j)) + " into slot " +
                                   std::to_string(LinkWordValue(v, j + 3)) + " as well");
        }
    }
    return true;
}

bool MissionWriter::Build(std::vector<uint8_t>& out, std::string& error) const {
    // What out held before is dropped. After a failure it may hold part of an image, so it is
    // usable only when the result is true.
    out.clear();
    out.reserve(kFileSize);
    ByteWriter w(out);
    for (int i = 0; i < kVehicles; ++i)
        if (!CheckLinkPairs(i, error) || !WriteVehicle(w, vehicles_[i], i, error)) return false;
    if (!WriteList(airbases, kAirbases, "airbases", error, [&w](const MissionAirbase& a) { WriteAirbase(w, a); }))
        return false;
    if (auxWords.size() > size_t(kAuxRecords) * 3) return Fail(error, "more than 200 auxiliary records");
    for (size_t i = 0; i < size_t(kAuxRecords) * 3; ++i) w.U32(i < auxWords.size() ? auxWords[i] : 0);
    if (!WriteList(goals, kGoals, "goals", error, [&w](const MissionGoal& g) { WriteGoal(w, g); })) return false;
    // The times are checked ahead of the list because WriteList ignores what its put function
    // returns.
    for (const MissionTimedMessage& m : messages)
        if (!Finite({m.time})) return Fail(error, "a timed message's time is not a number");
    if (!WriteList(messages, kTimedMessages, "timed messages", error,
                   [&w](const MissionTimedMessage& m) { w.F32(m.time).I32(m.group).I32(m.id).I32(m.p1).U32(m.p2); }))
        return false;
    if (!WriteSettings(w, settings, error)) return false;
    if (!WriteList(basePoints, kBasePoints, "base points", error, [&w](const MissionBasePoint& p) {
            w.I32(p.north).I32(p.east).I32(p.down).I32(p.radiusMiles).I32(p.side);
        }))
        return false;
    // Catches a field added, dropped or changed in width: 32 vehicles of 6020 bytes, 7600 of
    // airbases, 2400 of auxiliary words, 3200 of goals, 200 of messages, 654 of settings and 200
    // of base points make 206894.
    return out.size() == kFileSize ||
           Fail(error, "the mission image came out at " + std::to_string(out.size()) + " bytes instead of 206894");
}

bool MissionWriter::Write(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes;
    // The whole image is built in memory first, so a mission that fails leaves the file at path
    // alone.
    if (!Build(bytes, error)) return false;
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size())) return Fail(error, "cannot write " + path);
    return true;
}

}  // namespace kit
