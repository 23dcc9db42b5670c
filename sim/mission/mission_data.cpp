/*
 * Fills the mission document from a stream, each record reading its own fields in disk order
 * through a few small helpers. The image carries no tags or lengths, so the order of the calls is
 * the format: a read added, dropped or moved shifts everything after it. Defaults are in place
 * before reading starts, and a helper writes a field only while the stream is good, so after a
 * failure the remaining calls run through and change nothing.
 */
#include "sim/mission/mission_data.h"

#include <cstring>
#include <type_traits>

#include "app/archive/stream_readers.h"

namespace {

// A value the stream holds whole replaces the field; past the end of a short file the field
// keeps its default (the readers give 0 there).
template <class T>
void Take(std::istream& in, T& field) {
    // The field's type picks the reader and so the bytes consumed: 8 for a double, 4 for a float
    // or an integer. Changing a field's type can therefore shift every later read.
    T value;
    if constexpr (std::is_same_v<T, double>)
        value = StreamReadDouble(in);
    else if constexpr (std::is_same_v<T, float>)
        value = StreamReadFloat(in);
    else
        value = static_cast<T>(StreamReadLong(in));
    if (in) field = value;
}

template <class T, size_t N>
void TakeAll(std::istream& in, T (&fields)[N]) {
    for (T& f : fields) Take(in, f);
}

void SkipWords(std::istream& in, int words) {
    for (int i = 0; i < words; ++i) StreamReadLong(in);
}

// A name field read whole; the byte after it ends the string even when the field has no NUL.
void TakeName(std::istream& in, char (&field)[kMissionNameLength + 1]) {
    // The local buffer keeps a partial read out of the field: a file ending after 100 of the 255
    // bytes leaves the whole default name, not a mix of both.
    char bytes[kMissionNameLength];
    in.read(bytes, kMissionNameLength);
    if (!in) return;
    std::memcpy(field, bytes, kMissionNameLength);
    field[kMissionNameLength] = '\0';
}

// The order here is p2, p1, group, id, while a route point stores id, group, p2, p1; the two are
// not interchangeable.
void TakeMessage(std::istream& in, CMissionArrivalMessage& m) {
    Take(in, m.p2);
    Take(in, m.p1);
    Take(in, m.group);
    Take(in, m.id);
}

}  // namespace

void CMissionWaypoint::Read(std::istream& in) {
    Take(in, Maneuver);
    Take(in, WaypointWord1);
    Take(in, WaypointWord2);
    Take(in, WaypointLimit);
    TakeAll(in, ManeuverParam);
    TakeMessage(in, ArrivalMessageA);
    TakeMessage(in, ArrivalMessageB);
}

CMissionRoute::CMissionRoute() {
    for (int i = 0; i < kMissionRoutePoints; ++i) {
        RouteParam[i] = -1.0f;
        RouteMessageId[i] = -1;
        RouteMessageGroup[i] = -1;
        PointNumber[i] = static_cast<float>(i);
    }
}

void CMissionRoute::Read(std::istream& in) {
    Take(in, RoutePointCount);
    // All 100 points are read whatever RoutePointCount says, because the record has a fixed size;
    // stopping early would leave the stream inside the route.
    for (int i = 0; i < kMissionRoutePoints; ++i) {
        Take(in, RouteParam[i]);
        Take(in, RouteNorth[i]);
        Take(in, RouteEast[i]);
        Take(in, RouteDown[i]);
        Take(in, RouteMessageId[i]);
        Take(in, RouteMessageGroup[i]);
        Take(in, RouteMessageP2[i]);
        Take(in, RouteMessageP1[i]);
    }
}

void CMissionFlight::Read(std::istream& in) {
    Take(in, Invulnerable);
    Take(in, Side);
    Take(in, PilotKind);
    Take(in, SkillLevel);
    Take(in, VisualType);
    // Each turn consumes 16 bytes: the index, the block's first word and two skipped words. Turns
    // 0 and 3 discard the first word but must still read it.
    for (int k = 0; k < 4; ++k) {
        Take(in, LinkIndex[k]);
        // Of a block only what the later words of the record do not overwrite is kept.
        if (k == 1)
            Take(in, LinkBlock1Word);
        else if (k == 2)
            Take(in, LinkBlock2Word);
        else
            StreamReadLong(in);
        SkipWords(in, 2);
    }
    Take(in, FormationSlot);
    Take(in, TargetIndex);
    Take(in, LinkWord14);
    Take(in, LinkWord15);
    Take(in, PilotLinkIndex);
    Take(in, InitialSpeed);
    Take(in, HeaderWord21);
    Take(in, WingStoreType);
    Take(in, CenterStoreType);
    Take(in, Roll);
    Take(in, Pitch);
    Take(in, Heading);
    Take(in, PositionNorth);
    Take(in, PositionEast);
    Take(in, PositionDown);
    Take(in, HeaderWord18);
    Take(in, FadLevel);
    Take(in, GearDown);
    Take(in, FormationMode);
    for (CMissionWaypoint& w : Waypoint) w.Read(in);
    Route.Read(in);
    for (int row = 0; row < kMissionTailRows; ++row) {
        Take(in, TailA[row]);
        Take(in, TailB[row]);
        Take(in, TailC[row]);
        Take(in, TailD[row]);
    }
    Take(in, GroupId);
}

// Lays the kept words out in a row so that a pair is a look-up three words apart: pair 0 is
// LinkIndex[0] with LinkIndex[3], pair 7 is TargetIndex with PilotLinkIndex. Words 3 to 7 of the
// row each serve in two pairs.
MissionLinkPair CMissionFlight::LinkPair(int k) const {
    // The header words 6 to 16: pair k is (word 6 + k, word 9 + k).
    const int32_t words[11] = {LinkIndex[0],  LinkIndex[1], LinkIndex[2], LinkIndex[3], LinkBlock1Word, LinkBlock2Word,
                               FormationSlot, TargetIndex,  LinkWord14,   LinkWord15,   PilotLinkIndex};
    if (k < 0 || k >= kMissionLinkPairs) return {-1, -1};
    return {words[k], words[k + 3]};
}

void CMissionAirbase::Read(std::istream& in) {
    Take(in, owner);
    Take(in, kind);
    Take(in, baseId);
    Take(in, hasApproach);
    Take(in, width);
    Take(in, length);
    Take(in, approachDistance);
    TakeAll(in, refPoint);
    TakeAll(in, taxiPoint);
    TakeAll(in, pointB);
    TakeAll(in, pointC);
}

void CMissionAuxRecord::Read(std::istream& in) { TakeAll(in, words); }

CMissionGoals::CMissionGoals() {
    for (int i = 0; i < kMissionGoals; ++i) {
        GoalActor[i] = GoalSubject[i] = GoalKind[i] = -1;
        GoalWord3[i] = GoalWord4[i] = GoalWord5[i] = -1;
        for (auto& list : GoalList) list[i] = 1;
    }
}

void CMissionGoals::Read(std::istream& in, int index) {
    // An index out of range consumes nothing, so the stream still stands at the start of that
    // 64-byte record.
    if (index < 0 || index >= kMissionGoals) return;
    Take(in, GoalActor[index]);
    Take(in, GoalSubject[index]);
    Take(in, GoalKind[index]);
    Take(in, GoalWord3[index]);
    Take(in, GoalWord4[index]);
    Take(in, GoalWord5[index]);
    for (auto& list : GoalList) Take(in, list[index]);
}

CMissionTimedMessages::CMissionTimedMessages() {
    const float minusOne = -1.0f;
    // MessageP2 is a raw word, so its default is the bit pattern of -1.0f, 0xBF800000; converting
    // the number itself to uint32_t would not give that.
    uint32_t minusOneBits;
    std::memcpy(&minusOneBits, &minusOne, 4);
    for (int i = 0; i < kMissionTimedMessages; ++i) {
        MessageTime[i] = 10000.0f;
        MessageGroup[i] = MessageId[i] = MessageP1[i] = -1;
        MessageP2[i] = minusOneBits;
    }
}

void CMissionTimedMessages::Read(std::istream& in, int index) {
    if (index < 0 || index >= kMissionTimedMessages) return;
    Take(in, MessageTime[index]);
    Take(in, MessageGroup[index]);
    Take(in, MessageId[index]);
    Take(in, MessageP1[index]);
    Take(in, MessageP2[index]);
}

CMissionSettings::CMissionSettings() {
    // The whole array is cleared because operator== also compares the bytes after the terminator.
    std::memset(GunDataName, 0, sizeof GunDataName);
    std::memcpy(GunDataName, kDefaultGunDataName, sizeof kDefaultGunDataName);
}

void CMissionSettings::Read(std::istream& in) {
    TargetAreaCount = 0;
    Take(in, SettingsWord0);
    Take(in, SettingsWord1);
    Take(in, SettingsWord2);
    Take(in, SettingsWord3);
    Take(in, EyepointIndex);
    Take(in, SettingsWord5);
    TakeName(in, GunDataName);
    TakeName(in, SettingsName2);
    for (CMissionTargetArea& area : TargetArea) {
        Take(in, area.north);
        Take(in, area.east);
        Take(in, area.radius);
        // An area past the end of a short file keeps radius 0 and is not counted. The count is not
        // an end index: radii 5, 0, 3 give 2, yet the last used area has index 2.
        if (area.radius > 0.0f) ++TargetAreaCount;
    }
}

void CMissionBasePoint::Read(std::istream& in) {
    Take(in, x);
    Take(in, y);
    Take(in, z);
    Take(in, radiusMiles);
    Take(in, owner);
}

// Follows the file, not the member order: the airbases come before the auxiliary records. Nothing
// seeks, so the airbases at byte 192640 are reached only by reading all 32 flights of 6020 bytes.
void CMissionData::ReadMissionData(std::istream& in) {
    for (CMissionFlight& f : flights) f.Read(in);
    for (CMissionAirbase& a : airbases) a.Read(in);
    for (CMissionAuxRecord& r : auxRecords) r.Read(in);
    for (int i = 0; i < kMissionGoals; ++i) goals.Read(in, i);
    for (int i = 0; i < kMissionTimedMessages; ++i) timedMessages.Read(in, i);
    settings.Read(in);
    for (CMissionBasePoint& p : basePoints) p.Read(in);
}

MissionBaseData CMissionData::BaseData() const {
    MissionBaseData out;
    for (int i = 0; i < kMissionAirbaseCount; ++i) out.airbases[i] = airbases[i];
    for (int i = 0; i < kMaxBasePoints; ++i) out.basePoints[i] = basePoints[i];
    return out;
}
