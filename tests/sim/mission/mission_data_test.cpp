/*
 * Pins down the layout of the 206894-byte mission file by writing it twice, once through the kit's
 * MissionWriter and once by RawMission, which knows only offsets. BothWriters puts the same values
 * into both images, so a byte that differs points to a mistake in one of them. The agreed image is
 * then read back into CMissionData and compared field by field. The other tests shorten, lengthen
 * or damage such images and check which fields keep their defaults. The last one also runs
 * CheckMissionFile over the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/mission/mission_check.h"
#include "sim/mission/mission_data.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/mission_fixture.h"
#include "tools/kit/mission/mission_writer.h"

namespace {

// A failed build is reported with its error, but the bytes are returned all the same and the
// calling test goes on.
std::vector<uint8_t> Built(const kit::MissionWriter& writer) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writer.Build(bytes, error)) << error;
    return bytes;
}

// Copying the bytes gives the float's exact bit pattern, which a cast to an integer would not:
// that would convert the value.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// A second writer that knows nothing but the file's offsets: every record at its place with
// its default, written word by word.
class RawMission {
public:
    // The image starts as zeros, so only defaults other than zero are written. The sections follow
    // each other without gaps: 32 vehicles of 6020 bytes end at 192640, 100 airbases of 76 at
    // 200240, 2400 bytes of auxiliary words at 202640, 50 goals of 64 at 205840, 10 messages of 20
    // at 206040, the settings at 206694, and 10 base points of 20 at 206894.
    RawMission() : bytes(206894, 0) {
        for (size_t v = 0; v < 32; ++v) {
            const size_t at = v * 6020;
            // Side, pilot kind, skill and visual type. The -1 in the pilot kind is what marks a
            // record as empty.
            for (size_t o = 4; o <= 16; o += 4) I32(at + o, -1);
            // Sixteen words in four blocks of four, the links that LinkPair reads.
            for (size_t o = 20; o < 84; o += 4) I32(at + o, -1);
            I32(at + 84, 1);
            for (size_t o = 88; o <= 100; o += 4) I32(at + o, -1);
            F32(at + 104, 0.2f);
            // Ten waypoints of 136 bytes run from 172 to 1532, where the route's count stands.
            for (size_t w = 0; w < 10; ++w) {
                const size_t p = at + 172 + w * 136;
                I32(p, -1);
                I32(p + 4, -1);
                I32(p + 8, -1);
                F32(p + 12, 1000000.0f);
                // The group and id of the two arrival messages; their other two words stay zero.
                for (size_t m : {size_t(112), size_t(116), size_t(128), size_t(132)}) I32(p + m, -1);
            }
            // A hundred points of 44 bytes run from 1536 to 5936, where the tail table begins. In
            // each point the message's id and group become -1 and its two parameters stay zero.
            for (size_t i = 0; i < 100; ++i) {
                const size_t p = at + 1536 + i * 44;
                F32(p, -1.0f);
                I32(p + 28, -1);
                I32(p + 32, -1);
            }
        }
        for (size_t a = 0; a < 100; ++a) {
            I32(192640 + a * 76, -1);
            I32(192640 + a * 76 + 16, 100);
        }
        // Of a goal's sixteen words the first six start at -1 and the other ten at 1.
        for (size_t g = 0; g < 50; ++g)
            for (size_t w = 0; w < 16; ++w) I32(202640 + g * 64 + w * 4, w < 6 ? -1 : 1);
        for (size_t m = 0; m < 10; ++m) {
            const size_t p = 205840 + m * 20;
            F32(p, 10000.0f);
            I32(p + 4, -1);
            I32(p + 8, -1);
            I32(p + 12, -1);
            // The last word of a message is raw bits, so its default is the pattern of -1.0 and
            // not the integer -1.
            U32(p + 16, Bits(-1.0f));
        }
        F32(206040, -1.0f);
        F32(206044, -1.0f);
        I32(206048, 1);
        I32(206056, -1);
        F32(206060, 390.0f);
        Text(206064, "SkyrendData//TargetData//StationaryGunData");
    }

    // The bytes are placed one by one with the lowest first, so the image does not depend on the
    // byte order of the machine that runs the test.
    void U32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    void I32(size_t at, int32_t v) { U32(at, uint32_t(v)); }
    void F32(size_t at, float v) { U32(at, Bits(v)); }
    void F64(size_t at, double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        // The low half comes first, which keeps the whole double in the same byte order as the
        // words.
        U32(at, uint32_t(b));
        U32(at + 4, uint32_t(b >> 32));
    }
    // The whole 255-byte field is cleared first, or a shorter name would be followed by the rest
    // of the default one. The text must not be longer than 255, since the copy has no limit of its
    // own and would run into the next field.
    void Text(size_t at, const std::string& text) {
        std::fill(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 255), 0);
        std::memcpy(bytes.data() + at, text.data(), text.size());
    }

    std::vector<uint8_t> bytes;
};

// One value in every kind of record, set through the kit's builder and at its offset by hand.
struct BothWriters {
    // Each statement sets a value in the kit and then writes the same value at its offset. A field
    // added on one side needs its partner on the other, or the images no longer agree.
    BothWriters() {
        kit::MissionVehicle& v = kit.Vehicle(3);
        // Vehicle 3 starts at 18060; the offsets below count from there.
        const size_t at = 3 * 6020;
        v.invulnerable = 1, raw.I32(at, 1);
        v.side = 1, raw.I32(at + 4, 1);
        v.pilotKind = 2, raw.I32(at + 8, 2);
        v.skillLevel = 3, raw.I32(at + 12, 3);
        v.visualType = 14, raw.I32(at + 16, 14);
        v.initialSpeed = 250.5f, raw.F32(at + 104, 250.5f);
        v.headerWord21 = 21, raw.I32(at + 108, 21);
        v.wingStoreType = 4, raw.I32(at + 112, 4);
        v.centerStoreType = 5, raw.I32(at + 116, 5);
        v.roll = 1.5f, raw.F32(at + 120, 1.5f);
        v.pitch = -2.5f, raw.F32(at + 124, -2.5f);
        v.heading = 90.0f, raw.F32(at + 128, 90.0f);
        v.north = 645840.25, raw.F64(at + 132, 645840.25);
        v.east = -422400.5, raw.F64(at + 140, -422400.5);
        v.down = -5000.0, raw.F64(at + 148, -5000.0);
        v.headerWord18 = 18, raw.I32(at + 156, 18);
        v.fadLevel = 8, raw.I32(at + 160, 8);
        v.gearDown = 1, raw.I32(at + 164, 1);
        v.formationMode = 6, raw.I32(at + 168, 6);

        kit::MissionWaypoint w;
        w.maneuver = 2, w.word1 = 11, w.word2 = 12, w.limit = 3000.0f;
        // Setting the first and the last of the eleven parameters fixes both ends of the array:
        // index 10 lies 80 bytes after index 0.
        w.params[0] = 1.25, w.params[10] = -7.5;
        w.arrivalA = {0x200, 5, 3, 1101004800};
        w.arrivalB = {4, 1001, 7, 8};
        // The first waypoint keeps its defaults, so the one with values is the second, 136 bytes
        // further on.
        v.waypoints = {kit::MissionWaypoint{}, w};
        const size_t wp = at + 172 + 136;
        raw.I32(wp, 2), raw.I32(wp + 4, 11), raw.I32(wp + 8, 12), raw.F32(wp + 12, 3000.0f);
        raw.F64(wp + 16, 1.25), raw.F64(wp + 16 + 80, -7.5);
        // On disk: A.p2, A.p1, A.group, A.id, then B the same way.
        raw.I32(wp + 104, 1101004800), raw.I32(wp + 108, 3), raw.I32(wp + 112, 0x200), raw.I32(wp + 116, 5);
        raw.I32(wp + 120, 8), raw.I32(wp + 124, 7), raw.I32(wp + 128, 4), raw.I32(wp + 132, 1001);

        // The second point gives no message, so the raw image keeps its default -1 there and needs
        // no write for it.
        v.route = {{10.0f, 1000.0, 2000.0, -300.0, {0x10, 4, 1, 2}}, {20.0f, -1.5, 2.5, -3.5, {}}};
        raw.I32(at + 1532, 2);
        // Each point: param, north, east, down, then id, group, p2, p1.
        raw.F32(at + 1536, 10.0f), raw.F64(at + 1540, 1000.0), raw.F64(at + 1548, 2000.0), raw.F64(at + 1556, -300.0);
        raw.I32(at + 1564, 4), raw.I32(at + 1568, 0x10), raw.I32(at + 1572, 2), raw.I32(at + 1576, 1);
        raw.F32(at + 1580, 20.0f), raw.F64(at + 1584, -1.5), raw.F64(at + 1592, 2.5), raw.F64(at + 1600, -3.5);
        // The table is five rows of four words, and the last word of each row is a float. Word 7
        // closes row 1 and holds the bits of 3.5, while word 6 before it is the integer 106.
        for (uint32_t i = 0; i < 20; ++i) {
            v.tailTable[i] = i % 4 == 3 ? Bits(0.5f * float(i)) : 100 + i;
            raw.U32(at + 5936 + 4 * i, v.tailTable[i]);
        }
        v.groupId = 9, raw.I32(at + 6016, 9);

        kit::MissionAirbase base;
        base.owner = 0, base.kind = 1, base.baseId = 7, base.approach = 1, base.width = 300, base.length = 8000;
        base.approachDistance = 12000, base.centre[0] = 52800, base.pointC[2] = -40;
        kit.airbases = {kit::MissionAirbase{}, base};
        const size_t ab = 192640 + 76;
        // In disk order: owner, kind, base id, approach, width, length, approach distance and the
        // first coordinate of the centre.
        const int32_t words[] = {0, 1, 7, 1, 300, 8000, 12000, 52800};
        for (size_t i = 0; i < 8; ++i) raw.I32(ab + 4 * i, words[i]);
        raw.I32(ab + 72, -40);

        // The words fall into records of three, so the fourth to sixth are record 1, which starts
        // 12 bytes into the section.
        kit.auxWords = {0, 0, 0, 1, 2, 3};
        raw.I32(200240 + 12, 1), raw.I32(200240 + 16, 2), raw.I32(200240 + 20, 3);

        kit::MissionGoal goal;
        // The lists start at the seventh word of a goal, so list 0 is at 24 and list 4 at 40.
        goal.actor = 0, goal.subject = 3, goal.kind = 1, goal.lists[0] = 2, goal.lists[4] = 0;
        kit.goals = {kit::MissionGoal{}, kit::MissionGoal{}, goal};
        const size_t g = 202640 + 2 * 64;
        raw.I32(g, 0), raw.I32(g + 4, 3), raw.I32(g + 8, 1), raw.I32(g + 24, 2), raw.I32(g + 40, 0);

        kit::MissionTimedMessage message;
        message.time = 30.0f, message.group = 0x200, message.id = 4, message.p1 = 0, message.p2 = Bits(3.0f);
        kit.messages = {message};
        raw.F32(205840, 30.0f), raw.I32(205844, 0x200), raw.I32(205848, 4), raw.I32(205852, 0),
            raw.U32(205856, Bits(3.0f));

        kit.settings.eyepoint = 3, raw.I32(206056, 3);
        kit.settings.word3 = 33, raw.I32(206052, 33);
        // The raw side copies the string from the kit, so the two names cannot drift apart.
        kit.settings.gunDataName = "SkyrendData\\TargetData\\TestGuns", raw.Text(206064, kit.settings.gunDataName);
        kit.settings.name2 = "second", raw.Text(206319, "second");
        // Areas are 12 bytes each. The middle one is all zero like the untouched image, so the raw
        // side writes just the first and the third.
        kit.settings.targetAreas = {{1000.0f, 2000.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {-4000.0f, 5000.0f, 2.5f}};
        raw.F32(206574, 1000.0f), raw.F32(206578, 2000.0f), raw.F32(206582, 3.0f);
        raw.F32(206598, -4000.0f), raw.F32(206602, 5000.0f), raw.F32(206606, 2.5f);

        // Using the last of the ten points checks the end of the file: it starts at 206874 and its
        // 20 bytes finish at 206894.
        kit.basePoints.resize(10);
        kit.basePoints[9] = {52800, -422400, -40, 3, 1};
        const size_t bp = 206694 + 9 * 20;
        raw.I32(bp, 52800), raw.I32(bp + 4, -422400), raw.I32(bp + 8, -40), raw.I32(bp + 12, 3), raw.I32(bp + 16, 1);
    }

    // The member has the same name as the namespace. That works because a name before a double
    // colon is looked up among namespaces and types, so the member is passed over there.
    kit::MissionWriter kit;
    RawMission raw;
};

TEST(MissionFile, KitAndHandWrittenImagesAgreeAndReadBackAtTheirFields) {
    BothWriters both;
    const std::vector<uint8_t> bytes = Built(both.kit);
    ASSERT_EQ(bytes.size(), 206894u);
    // Stopping at the first differing byte names its offset, which leads to the record and field
    // at fault.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], both.raw.bytes[i]) << "first difference at offset " << i;

    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(bytes);
    const CMissionFlight& v = doc->flights[3];
    EXPECT_EQ(v.Invulnerable, 1);
    EXPECT_EQ(v.Side, 1);
    EXPECT_EQ(v.PilotKind, 2);
    EXPECT_EQ(v.SkillLevel, 3);
    EXPECT_EQ(v.VisualType, 14);
    EXPECT_EQ(v.InitialSpeed, 250.5f);
    EXPECT_EQ(v.HeaderWord21, 21);
    EXPECT_EQ(v.WingStoreType, 4);
    EXPECT_EQ(v.CenterStoreType, 5);
    EXPECT_EQ(v.Heading, 90.0f);
    EXPECT_EQ(v.PositionNorth, 645840.25);
    EXPECT_EQ(v.PositionEast, -422400.5);
    EXPECT_EQ(v.PositionDown, -5000.0);
    EXPECT_EQ(v.HeaderWord18, 18);
    EXPECT_EQ(v.FadLevel, 8);
    EXPECT_EQ(v.GearDown, 1);
    EXPECT_EQ(v.FormationMode, 6);
    EXPECT_EQ(v.FlapsFull, -1) << "not on disk";
    EXPECT_EQ(v.OwnedHere, 1) << "not on disk";

    const CMissionWaypoint& w = v.Waypoint[1];
    EXPECT_EQ(w.Maneuver, 2);
    EXPECT_EQ(w.WaypointLimit, 3000.0f);
    EXPECT_EQ(w.ManeuverParam[10], -7.5);
    EXPECT_EQ(w.ArrivalMessageA, (CMissionArrivalMessage{1101004800, 3, 0x200, 5}));
    EXPECT_EQ(w.ArrivalMessageB, (CMissionArrivalMessage{8, 7, 4, 1001}));
    // A waypoint left at the kit's defaults must read as a freshly made one, so the defaults of
    // the kit and of the reader agree too.
    EXPECT_EQ(v.Waypoint[0], CMissionWaypoint{});

    const CMissionRoute& r = v.Route;
    EXPECT_EQ(r.RoutePointCount, 2);
    EXPECT_EQ(r.RouteParam[0], 10.0f);
    EXPECT_EQ(r.RouteNorth[0], 1000.0);
    EXPECT_EQ(r.RouteEast[0], 2000.0);
    EXPECT_EQ(r.RouteDown[0], -300.0);
    EXPECT_EQ(r.RouteMessageId[0], 4);
    EXPECT_EQ(r.RouteMessageGroup[0], 0x10);
    EXPECT_EQ(r.RouteMessageP1[0], 1);
    EXPECT_EQ(r.RouteMessageP2[0], 2);
    EXPECT_EQ(r.RouteDown[1], -3.5);
    // The point was written without a message, so its group reads as the default.
    EXPECT_EQ(r.RouteMessageGroup[1], -1);
    // A point's 44 bytes are used up by its parameter, three coordinates and four message words.
    // The point number therefore does not come from the file.
    EXPECT_EQ(r.PointNumber[99], 99.0f);

    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(v.TailA[row], 100 + 4 * row);
        EXPECT_EQ(v.TailC[row], 102 + 4 * row);
        EXPECT_EQ(v.TailD[row], 0.5f * float(4 * row + 3));
    }
    EXPECT_EQ(v.GroupId, 9);
    EXPECT_EQ(doc->flights[2], CMissionFlight{});

    EXPECT_EQ(doc->airbases[1].baseId, 7);
    EXPECT_EQ(doc->airbases[1].width, 300);
    EXPECT_EQ(doc->airbases[1].length, 8000);
    EXPECT_EQ(doc->airbases[1].refPoint[0], 52800);
    EXPECT_EQ(doc->airbases[1].pointC[2], -40);
    EXPECT_EQ(doc->airbases[0], CMissionAirbase{});
    EXPECT_EQ(doc->auxRecords[1].words[2], 3);
    EXPECT_EQ(doc->goals.GoalSubject[2], 3);
    // In memory the list comes first and the goal second, the other way round from the kit, where
    // each goal holds its own lists.
    EXPECT_EQ(doc->goals.GoalList[0][2], 2);
    EXPECT_EQ(doc->goals.GoalList[4][2], 0);
    EXPECT_EQ(doc->goals.GoalList[2][2], 1);
    EXPECT_EQ(doc->timedMessages.MessageP2[0], Bits(3.0f));
    EXPECT_EQ(doc->timedMessages.MessageTime[1], 10000.0f);
    EXPECT_EQ(doc->settings.EyepointIndex, 3);
    EXPECT_EQ(doc->settings.SettingsWord3, 33);
    EXPECT_STREQ(doc->settings.GunDataName, "SkyrendData\\TargetData\\TestGuns");
    EXPECT_STREQ(doc->settings.SettingsName2, "second");
    EXPECT_EQ(doc->basePoints[9].owner, 1);
    EXPECT_EQ(doc->basePoints[9].radiusMiles, 3);

    const MissionBaseData base = doc->BaseData();
    EXPECT_EQ(base.airbases[1].length, 8000);
    EXPECT_EQ(base.basePoints[9].x, 52800);
}

// The count is the number of areas with a positive radius and not the place of the last one. Here
// it is 2 while the second used area stands at index 2, so a loop that ends at the count would
// miss it.
TEST(MissionFile, ZeroRadiusBetweenTargetAreasIsNotCounted) {
    BothWriters both;
    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(Built(both.kit));
    EXPECT_EQ(doc->settings.TargetAreaCount, 2);
    EXPECT_EQ(doc->settings.TargetArea[1].radius, 0.0f);
    EXPECT_EQ(doc->settings.TargetArea[2].east, 5000.0f);
}

// The link blocks overlap the words after them in memory: the eight pairs the aircraft links
// are made of what survives.
TEST(MissionFile, LinkWordsGiveTheEightPairs) {
    RawMission raw;
    for (size_t k = 0; k < 4; ++k) {
        // Every word gets its own number, so each value in a pair shows which word of the file it
        // came from.
        raw.I32(20 + 16 * k, int32_t(100 + k));
        for (size_t j = 0; j < 3; ++j) raw.I32(24 + 16 * k + 4 * j, int32_t(200 + 10 * k + j));
    }
    for (size_t i = 0; i < 5; ++i) raw.I32(84 + 4 * i, int32_t(300 + i));
    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(raw.bytes);
    // What survives is the row 100, 101, 102, 103, 210, 220, 300, 301, 302, 303, 304, and pair k
    // takes entry k and entry k + 3. Pair 4 is thus 210 with 301. Words such as 200 and 211 are
    // overwritten and appear in no pair.
    const MissionLinkPair expected[8] = {{100, 103}, {101, 210}, {102, 220}, {103, 300},
                                         {210, 301}, {220, 302}, {300, 303}, {301, 304}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(doc->flights[0].LinkPair(k).vehicleIndex, expected[k].vehicleIndex) << k;
        EXPECT_EQ(doc->flights[0].LinkPair(k).linkSlot, expected[k].linkSlot) << k;
    }
    EXPECT_EQ(doc->flights[0].FormationSlot, 300);
    EXPECT_EQ(doc->flights[0].PilotLinkIndex, 304);
}

TEST(MissionFile, ShortFileKeepsTheDefaultsOfWhatItDoesNotHold) {
    BothWriters both;
    // The cut is at 18204, four bytes into the eight of the east position.
    const std::vector<uint8_t> whole = Built(both.kit);
    // Into vehicle 3's east position: north is whole, east and everything after are not.
    const size_t cut = 3 * 6020 + 144;
    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    const CMissionFlight& v = doc->flights[3];
    EXPECT_EQ(v.PositionNorth, 645840.25);
    // Half a number is dropped as a whole: the field keeps its default and is not filled with the
    // bytes that were there.
    EXPECT_EQ(v.PositionEast, 0.0);
    EXPECT_EQ(v.HeaderWord18, 0);
    EXPECT_EQ(v.Waypoint[1], CMissionWaypoint{});
    EXPECT_EQ(v.Route, CMissionRoute{});
    EXPECT_EQ(v.GroupId, 0);
    CMissionFlight expected;
    EXPECT_EQ(doc->flights[4], expected);
    EXPECT_EQ(doc->settings, CMissionSettings{});
    EXPECT_STREQ(doc->settings.GunDataName, "SkyrendData//TargetData//StationaryGunData");
    EXPECT_EQ(doc->goals, CMissionGoals{});
    EXPECT_EQ(doc->basePoints[9], CMissionBasePoint{});
}

TEST(MissionFile, AllDefaultsHoldNoVehicleAndBytesPastTheImageAreIgnored) {
    const std::vector<uint8_t> defaults = Built(kit::MissionWriter{});
    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(defaults);
    const auto fresh = std::make_unique<CMissionData>();
    // The kit's empty mission and a new CMissionData must be equal, or a file of defaults would
    // change the document by being read.
    EXPECT_TRUE(*doc == *fresh);
    for (const CMissionFlight& f : doc->flights) EXPECT_LT(f.PilotKind, 0);
    EXPECT_EQ(doc->settings.EyepointIndex, -1);

    BothWriters both;
    std::vector<uint8_t> longer = Built(both.kit);
    const auto exact = fixtures::ReadMission(longer);
    // The added bytes are not zero, so they would show up if any of them were read into a field.
    longer.insert(longer.end(), 5000, 0x7F);
    EXPECT_TRUE(*fixtures::ReadMission(longer) == *exact);
}

TEST(MissionFile, FullNameFieldsStayStrings) {
    RawMission raw;
    // This fills both name fields, 255 bytes each, without a closing zero. The reader has to add
    // the end itself, or the first name would run on into the second.
    std::fill(raw.bytes.begin() + 206064, raw.bytes.begin() + 206064 + 510, 'n');
    // The radius of the first area comes right after the names, so reading it correctly shows that
    // the full fields did not shift what follows.
    raw.F32(206574 + 8, 4.0f);
    std::unique_ptr<CMissionData> doc = fixtures::ReadMission(raw.bytes);
    EXPECT_EQ(std::string(doc->settings.GunDataName), std::string(255, 'n'));
    EXPECT_EQ(std::string(doc->settings.SettingsName2), std::string(255, 'n'));
    EXPECT_EQ(doc->settings.TargetArea[0].radius, 4.0f);
    EXPECT_EQ(doc->settings.TargetAreaCount, 1);
}

// Reads every damaged copy; a whole record before a cut reads as in the whole file, one after
// it keeps its defaults, and nothing read can leave a name unterminated or over-count areas.
TEST(DamagedMissionFile, CutsAtRecordsAndAStrideThenCorruptions) {
    BothWriters both;
    const std::vector<uint8_t> valid = Built(both.kit);
    const auto whole = fixtures::ReadMission(valid);
    const auto fresh = std::make_unique<CMissionData>();
    // The smallest files, the one a single byte short, and the whole file.
    std::vector<size_t> cuts = {0, 1, 206893, 206894};
    // Cuts exactly at the borders of vehicles and, below, of vehicle 3's waypoints separate a
    // whole record from one that is absent.
    for (size_t v = 0; v <= 32; ++v) cuts.push_back(v * 6020);
    for (size_t w = 0; w <= 10; ++w) cuts.push_back(3 * 6020 + 172 + w * 136);
    // For each later section or field, one cut just before it and one after its first four bytes.
    for (size_t at : {192640, 200240, 202640, 205840, 206040, 206064, 206319, 206574, 206694})
        for (size_t off : {size_t(0), size_t(4)}) cuts.push_back(at + off);
    // The odd start and stride put cuts inside fields, which the borders above do not.
    for (size_t at = 7; at < valid.size(); at += 4099) cuts.push_back(at);
    fixtures::SweepCutsAndCorruptions(valid, cuts, 0x55F, 300, [&](const std::vector<uint8_t>& bytes) {
        const auto doc = fixtures::ReadMission(bytes);
        EXPECT_LE(std::strlen(doc->settings.GunDataName), 255u);
        EXPECT_LE(std::strlen(doc->settings.SettingsName2), 255u);
        int positive = 0;
        for (const CMissionTargetArea& a : doc->settings.TargetArea) positive += a.radius > 0.0f;
        // Counted again here from the areas themselves, so it must hold for damaged radii as well;
        // a nan counts as not positive.
        EXPECT_EQ(doc->settings.TargetAreaCount, positive);
        // The loading's check refuses every cut copy and, of the others, those whose vehicles
        // cannot start, naming the file; what it takes starts from finite places with its codes
        // in range.
        std::string error;
        // The capture keeps the check's log lines for the many damaged copies out of the test's
        // output.
        testing::internal::CaptureStderr();
        const bool taken = CheckMissionFile(*doc, "Damaged.ssv", bytes.size(), &error);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(taken && bytes.size() < valid.size());
        EXPECT_EQ(taken, error.empty());
        EXPECT_TRUE(taken || error.find("Damaged.ssv") != std::string::npos) << error;
        for (const CMissionFlight& f : doc->flights) {
            // A refused mission promises nothing about its vehicles, and records without a pilot
            // or a visual type are not looked at by the check.
            if (!taken || f.PilotKind < 0 || f.VisualType <= -1) continue;
            EXPECT_TRUE(std::isfinite(f.PositionNorth) && std::isfinite(f.PositionEast) &&
                        std::isfinite(f.PositionDown));
            EXPECT_TRUE(std::isfinite(f.InitialSpeed) && std::isfinite(f.Heading));
            // The pilot kind needs no lower limit here, as negative ones were skipped above.
            EXPECT_TRUE(f.Side >= 0 && f.Side <= 1 && f.SkillLevel >= 0 && f.SkillLevel <= 3 && f.PilotKind <= 1);
        }
        // Past this point a copy is a cut one. One of full size may have been changed anywhere, so
        // it cannot be compared with the original record by record.
        if (bytes.size() == valid.size()) return;
        for (size_t v = 0; v < 32; ++v) {
            if ((v + 1) * 6020 <= bytes.size()) {
                // This relies on a refusal leaving the records as they were read. Vehicle 3 has
                // pilot kind 2, which an accepted mission would have had lowered to 1. The record
                // that the cut runs through falls in neither branch and is not compared.
                EXPECT_EQ(doc->flights[v], whole->flights[v]) << v;
            } else if (v * 6020 >= bytes.size()) {
                EXPECT_EQ(doc->flights[v], fresh->flights[v]) << v;
            }
        }
        // The settings lie between 206040 and 206694. A cut between the two leaves them partly
        // read, so just the two clear cases are compared.
        if (bytes.size() <= 206040) {
            EXPECT_EQ(doc->settings, fresh->settings);
        } else if (bytes.size() >= 206694) {
            EXPECT_EQ(doc->settings, whole->settings);
        }
        if (bytes.size() <= 206694) {
            EXPECT_EQ(doc->basePoints[9], fresh->basePoints[9]);
        }
    });
}

}  // namespace
