/*
 * Feeds CheckMissionFile one small valid mission at a time, each with a single kind of damage, and
 * sorts the outcomes into three: accepted in silence, accepted with a line in the log, or refused
 * with an error text. TwoFighters builds the valid mission and Check runs it, catching standard
 * error so that the log can be compared word for word. The check may change the mission it is
 * given, so each run starts from a fresh one.
 */
#include "sim/mission/mission_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "sim/mission/mission_data.h"

namespace {

// No file of this name is created here; the check gets the path to put into its messages.
constexpr char kPath[] = "Missions\\Testin.ssv";

// Vehicle 0 the player's fighter, vehicle 1 a computer pilot's; the rest empty slots.
CMissionData TwoFighters() {
    // The values are ordinary but not all zero, and a heading of 360 is among those accepted.
    // Setting the pilot and the visual type makes the two records count as vehicles.
    CMissionData m;
    for (int i : {0, 1}) {
        CMissionFlight& f = m.flights[i];
        f.PilotKind = i;
        f.Side = i;
        f.SkillLevel = 2;
        f.VisualType = 11 * i;
        f.PositionNorth = 30000.0;
        f.PositionEast = -422400.0;
        f.PositionDown = -5000.0;
        f.InitialSpeed = 300.0f;
        f.Heading = 360.0f;
    }
    return m;
}

// Runs the check with standard error captured; the check's answer, its text and the log.
struct Checked {
    // The error is for the caller and belongs to a refusal; the log holds what was written to
    // standard error, also when the file is accepted.
    bool ok;
    std::string error, log;
};
// The mission is passed by reference because the check corrects codes in place. The default size
// is exactly that of the layout, so the size plays no part unless a test gives another.
Checked Check(CMissionData& m, uint64_t size = kMissionFileSize) {
    Checked c;
    // The capture has to be ended by the matching call below before another can start, so nothing
    // may return in between.
    testing::internal::CaptureStderr();
    c.ok = CheckMissionFile(m, kPath, size, &c.error);
    c.log = testing::internal::GetCapturedStderr();
    return c;
}

TEST(MissionCheck, AFileOfTheLayoutsSizeWithSaneVehiclesPassesSilently) {
    CMissionData m = TwoFighters();
    // The copy shows that a sound mission comes out unchanged, as a silent correction would not
    // appear in the log.
    const CMissionData before = m;
    const Checked c = Check(m);
    EXPECT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.log, "");
    EXPECT_TRUE(m == before);
}

TEST(MissionCheck, AShortFileIsRefusedAndALongOneReadWithItsExtraBytesLoggedOnce) {
    // An empty file and one a single byte short get the same refusal, so there is no tolerance
    // below the full size.
    for (uint64_t size : {uint64_t(0), uint64_t(kMissionFileSize - 1)}) {
        CMissionData m = TwoFighters();
        const Checked c = Check(m, size);
        EXPECT_FALSE(c.ok);
        EXPECT_EQ(c.error, "The mission file Missions\\Testin.ssv is " + std::to_string(size) +
                               " bytes long; a mission file holds 206894.");
    }
    CMissionData m = TwoFighters();
    const Checked c = Check(m, kMissionFileSize + 3);
    EXPECT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.log,
              "vavezurodu: the mission file Missions\\Testin.ssv is 206897 bytes long; the 3 bytes after its 206894 "
              "are not read\n");
}

TEST(MissionCheck, AVehicleThatCannotStartIsRefusedNamingTheFileTheRecordAndTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one field of record 1 and gives the part of the message that names it.
    // Values that are not numbers are covered as well as large ones, since a plain comparison with
    // the limits can let a nan through.
    const struct {
        std::function<void(CMissionFlight&)> change;
        const char* says;
    } cases[] = {
        {[&](CMissionFlight& f) { f.PositionNorth = double(nan); }, "has PositionNorth nan"},
        {[](CMissionFlight& f) { f.PositionEast = 3.0e9; },
         "has PositionEast 3e+09 (it must be from -1e+07 to 1e+07 ft)"},
        {[&](CMissionFlight& f) { f.PositionDown = -inf; }, "has PositionDown -inf"},
        {[](CMissionFlight& f) { f.PositionDown = -2.2e8; }, "has PositionDown -2.2e+08"},
        {[&](CMissionFlight& f) { f.InitialSpeed = nan; }, "has InitialSpeed nan"},
        {[](CMissionFlight& f) { f.InitialSpeed = -10.0f; }, "has InitialSpeed -10 (it must be from 0 to 5000 mph)"},
        {[](CMissionFlight& f) { f.Heading = 1.0e20f; }, "has Heading 1e+20 (it must be from -720 to 720 degrees)"},
        {[&](CMissionFlight& f) { f.Pitch = nan; }, "has Pitch nan"},
    };
    for (const auto& k : cases) {
        CMissionData m = TwoFighters();
        k.change(m.flights[1]);
        const Checked c = Check(m);
        EXPECT_FALSE(c.ok) << k.says;
        // Searching backwards from position 0 finds the text only at the very start, so this is a
        // test of the prefix.
        EXPECT_EQ(c.error.rfind("The mission file Missions\\Testin.ssv cannot be flown: vehicle record 1 ", 0), 0u)
            << c.error;
        EXPECT_NE(c.error.find(k.says), std::string::npos) << c.error;
    }
    // An empty slot or a record without a vehicle starts nothing: its values are not looked at.
    CMissionData m = TwoFighters();
    // Record 2 has no pilot, and record 3 gets a pilot but keeps its default visual type, so
    // neither is a vehicle.
    m.flights[2].PositionNorth = double(nan);
    m.flights[3].PilotKind = 1;
    m.flights[3].InitialSpeed = nan;
    EXPECT_TRUE(Check(m).ok);
}

// Codes differ from positions in that they do not stop the mission: each goes to the nearest end
// of its range, so 7 and 3 become 1 and -1 becomes 0. Three corrections share one line of the log.
TEST(MissionCheck, CodesOutOfRangeAreClampedAndLoggedInOneLine) {
    CMissionData m = TwoFighters();
    m.flights[0].Side = 7;
    m.flights[1].PilotKind = 3;
    m.flights[1].SkillLevel = -1;
    m.flights[2].Side = 9;  // an empty slot keeps what it has
    const Checked c = Check(m);
    EXPECT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.log,
              "vavezurodu: the mission file Missions\\Testin.ssv has codes out of range: record 0 Side 7 taken as 1, "
              "record 1 PilotKind 3 taken as 1, record 1 SkillLevel -1 taken as 0\n");
    EXPECT_EQ(m.flights[0].Side, 1);
    EXPECT_EQ(m.flights[1].PilotKind, 1);
    EXPECT_EQ(m.flights[1].SkillLevel, 0);
    EXPECT_EQ(m.flights[2].Side, 9);
}

}  // namespace
