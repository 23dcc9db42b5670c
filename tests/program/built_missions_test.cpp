// The mission loading on the running program: every built mission of the modes that fly without
// peers loads without a report, and a mission whose records the loading cannot use stops it
// with the report that names what is wrong. Those missions are flown from a copy of the built
// tree that differs only in its test mission (and, where a case says, a missing archive).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/post_office.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/log_capture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/flown_game.h"
#include "tools/kit/mission/mission_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStepMs = 50;

class BuiltMissions : public FlownGame {
protected:
    // Runs the start-up with the flight named, then passes until the flight runs or a report
    // stops it; then a second of flight.
    void StartFlight(const char* name, uint32_t airToGroundVariant = 0) {
        ScopedSetting flight(platform::kSettingStartFlight, name);
        ASSERT_NO_FATAL_FAILURE(Start());
        World()->airToGroundVariant = airToGroundVariant;
        for (int i = 0; i < 5 && !World()->flightRunning && reports.Texts().empty(); ++i)
            ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
        if (World()->flightRunning) {
            ASSERT_NO_FATAL_FAILURE(RunFor(1000, kStepMs));
        }
    }

    // A copy of the built tree in which the test mission is `mission` and the files named (game
    // paths relative to the root, '/' between folders) are missing. Folders on the way to a
    // changed file are made; everything else is linked.
    void UseTree(const kit::MissionWriter& mission, const std::set<std::string>& missing = {}) {
        const fs::path built = platform::DataRoot();
        std::set<std::string> changed = missing;
        changed.insert("Missions/Testin.ssv");
        tree_ = std::make_unique<TempDir>();
        Mirror(built, fs::path(tree_->Path()), "", changed);
        std::string error;
        ASSERT_TRUE(mission.Write(tree_->Path() + "/Missions/Testin.ssv", error)) << error;
        root_ = std::make_unique<ScopedSetting>(platform::kSettingDataRoot, tree_->Path());
    }

    static void Mirror(const fs::path& from, const fs::path& to, const std::string& relative,
                       const std::set<std::string>& changed) {
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const std::string name = relative + e.path().filename().string();
            if (changed.count(name)) continue;
            bool onTheWay = false;
            for (const std::string& c : changed) onTheWay = onTheWay || c.rfind(name + "/", 0) == 0;
            if (onTheWay)
                Mirror(e.path(), to / e.path().filename(), name + "/", changed);
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    }

    // A fighter at 5000 ft over the sea south of the main island, flying north.
    static kit::MissionVehicle& Fighter(kit::MissionWriter& m, int index, int32_t pilot, int32_t type) {
        kit::MissionVehicle& v = m.Vehicle(index);
        v.pilotKind = pilot;
        v.side = pilot == 0 ? 0 : 1;
        v.skillLevel = 1;
        v.visualType = type;
        v.north = 30000.0 + 500.0 * index;
        v.east = -422400.0;
        v.down = -5000.0;
        v.initialSpeed = 300.0f;
        return v;
    }

    uint32_t Mask(const CProcess* p) const {
        uint32_t mask = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (app->PostOffice()->Subscribed(bit, p)) mask |= 1u << bit;
        return mask;
    }

    CPlaneObject* Aircraft(int32_t index) const {
        for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next)
            if (auto* p = dynamic_cast<CPlaneObject*>(n->data); p && p->objectId == index) return p;
        return nullptr;
    }

    void ExpectStoppedWith(const std::string& text) {
        EXPECT_EQ(World()->flightRunning, 0u);
        ASSERT_FALSE(reports.Texts().empty());
        EXPECT_EQ(reports.Texts().front().rfind(text, 0), 0u) << reports.Texts().front();
    }

    // Before the program that reads it goes, and after it.
    void EndProgram() {
        app.reset();
        reports.Clear();
        root_.reset();
        platform::SetManualClock(kStartMs);
    }

    std::unique_ptr<TempDir> tree_;
    std::unique_ptr<ScopedSetting> root_;
};

TEST_F(BuiltMissions, EachFlightWithoutPeersLoadsWithoutAReport) {
    const struct {
        const char* name;
        uint32_t variant;
    } flights[] = {{"campaign", 0},         {"free", 0},
                   {"training-landing", 0}, {"training-ground", 0},
                   {"training-ground", 1},  {"training-ground", 2},
                   {"training-air", 0},     {"training-carrier", 0}};
    app.reset();
    for (const auto& f : flights) {
        app = std::make_unique<Application>();
        ASSERT_NO_FATAL_FAILURE(StartFlight(f.name, f.variant));
        EXPECT_EQ(World()->flightRunning, 1u) << f.name << " " << f.variant;
        EXPECT_EQ(World()->developerMode, 0u) << f.name;
        EXPECT_EQ(World()->trainingMission, std::string(f.name).rfind("training", 0) == 0 ? 1u : 0u) << f.name;
        // The launch video plays outside the test flight.
        EXPECT_NE(World()->FindObjectByType(kTypeFullScreenMovie), nullptr) << f.name;
        EXPECT_TRUE(reports.Texts().empty()) << f.name << " " << f.variant << ": " << reports.Texts().front();
        EndProgram();
    }
}

TEST_F(BuiltMissions, TheAreasCircleTheEyepointAndThenTheMissionsOwn) {
    kit::MissionWriter m;
    Fighter(m, 0, 0, 0);
    Fighter(m, 1, 1, 11);
    m.settings.eyepoint = 1;
    m.settings.targetAreas = {{60000.0f, -415000.0f, 5.0f}, {10000.0f, -400000.0f, 2.5f}};
    ASSERT_NO_FATAL_FAILURE(UseTree(m));
    ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
    ASSERT_EQ(World()->flightRunning, 1u);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
    const MissionAreas& a = World()->missionAreas;
    ASSERT_EQ(a.count, 3u);
    EXPECT_EQ(a.centres[0][0], 30500.0f);  // the eyepoint's vehicle where it started
    EXPECT_EQ(a.centres[0][2], -5000.0f);
    EXPECT_EQ(a.radii[0], 211200.0f);
    EXPECT_EQ(a.centres[2][1], -400000.0f);
    EXPECT_EQ(a.centres[2][2], 0.0f);
    EXPECT_EQ(a.radii[1], 5.0f * 5280.0f);
    EXPECT_EQ(a.radii[2], 2.5f * 5280.0f);
    // The player's mask, and the computer pilot's with the eyepoint's bit; every aircraft also
    // reads the moving objects' and the part motions' groups.
    EXPECT_EQ(Mask(Aircraft(0)), 0x40002u | 0x80000u | 0x4000u);
    EXPECT_EQ(Mask(Aircraft(1)), 0x40012u | 0x80000u | 0x4000u);
}

TEST_F(BuiltMissions, AMissionTheLoadingCannotUseStopsItWithItsReport) {
    const struct {
        const char* what;
        int32_t eyepoint;
        int32_t secondType;  // -1: no second vehicle
        const char* report;
    } cases[] = {
        {"an eyepoint past the records", 32, -1,
         "Fatal Error - Camera object index out of range: 32\nCheck Mission Editor to set eyepoint"},
        {"an eyepoint on an empty record", 3, -1,
         "Fatal Error - Camera object index out of range: 3\nCheck Mission Editor to set eyepoint"},
        {"a visual type without a model", 0, 40,
         "CSetupObject: vehicle 1 of the mission has visual type 40, which has no model"},
    };
    app.reset();
    for (const auto& c : cases) {
        kit::MissionWriter m;
        Fighter(m, 0, 0, 0);
        if (c.secondType >= 0) Fighter(m, 1, 1, c.secondType);
        m.settings.eyepoint = c.eyepoint;
        ASSERT_NO_FATAL_FAILURE(UseTree(m));
        app = std::make_unique<Application>();
        ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
        ExpectStoppedWith(c.report);
        // What the loading opened is closed again.
        EXPECT_EQ(World()->artworkArchive, nullptr) << c.what;
        EndProgram();
    }
}

// Without the store archive no aircraft finishes its set-up: the player's ends the loading, a
// computer pilot's aircraft stays out of the flight, which goes on.
TEST_F(BuiltMissions, AnAircraftWhoseSetUpStoppedEndsTheLoadingOrStaysOut) {
    kit::MissionWriter m;
    Fighter(m, 0, 1, 11);
    Fighter(m, 1, 1, 12);
    m.settings.eyepoint = 0;
    ASSERT_NO_FATAL_FAILURE(UseTree(m, {"SkyrendData/StoresData.hrk"}));
    ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
    EXPECT_EQ(World()->flightRunning, 1u);
    int aircraft = 0;
    for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next)
        if (auto* p = dynamic_cast<CPlaneObject*>(n->data)) {
            ++aircraft;
            EXPECT_EQ(p->removed, 1);
        }
    EXPECT_EQ(aircraft, 2);
    EndProgram();

    kit::MissionWriter withPlayer;
    Fighter(withPlayer, 0, 0, 0);
    withPlayer.settings.eyepoint = 0;
    ASSERT_NO_FATAL_FAILURE(UseTree(withPlayer, {"SkyrendData/StoresData.hrk"}));
    app = std::make_unique<Application>();
    ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
    ExpectStoppedWith("CAero - Cannot find file StoresData.hrk!");
}

struct BuiltFlight {
    const char* name;
    uint32_t variant;
};
void PrintTo(const BuiltFlight& f, std::ostream* out) { *out << f.name << " " << f.variant; }

class EachBuiltMission : public BuiltMissions, public ::testing::WithParamInterface<BuiltFlight> {};

// Every computer pilot that starts on a patrol flies one the mission describes, and two minutes
// of each flight, flown hands-off, raise no report: nothing stops a flight with a box. Every
// file the flight opens is in the tree: each reader logs a file it cannot open.
TEST_P(EachBuiltMission, FliesTwoMinutesWithoutAReport) {
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartFlight(GetParam().name, GetParam().variant));
    ASSERT_EQ(World()->flightRunning, 1u);
    for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next) {
        auto* p = dynamic_cast<CPlaneObject*>(n->data);
        if (!p || !p->control || p->human || p->control->WaypointAction != 0) continue;
        const float* patrol = p->control->PatrolParams;
        EXPECT_GE(patrol[3], 1.0f) << "aircraft " << p->objectId << ": patrol speed, mph";
        EXPECT_GT(patrol[6], 1.0f) << "aircraft " << p->objectId << ": load factor";
        EXPECT_NE(patrol[4] * patrol[4] + patrol[5] * patrol[5], 0.0f) << "aircraft " << p->objectId << ": axis";
    }
    // Long steps: the frame step cuts them into the same sub-steps.
    ASSERT_NO_FATAL_FAILURE(RunFor(120000, 5 * kStepMs));
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
    EXPECT_EQ(log.LinesWith("cannot open"), 0) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(BuiltMissions, EachBuiltMission,
                         ::testing::Values(BuiltFlight{"test", 0}, BuiltFlight{"campaign", 0}, BuiltFlight{"free", 0},
                                           BuiltFlight{"training-landing", 0}, BuiltFlight{"training-ground", 0},
                                           BuiltFlight{"training-ground", 1}, BuiltFlight{"training-ground", 2},
                                           BuiltFlight{"training-air", 0}, BuiltFlight{"training-carrier", 0}),
                         [](const ::testing::TestParamInfo<BuiltFlight>& flight) {
                             std::string name = std::string(flight.param.name) + std::to_string(flight.param.variant);
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
