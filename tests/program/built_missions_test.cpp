// The mission loading on the running program: every built mission of the modes that fly without
// peers loads without a report, and a mission whose records the loading cannot use stops it
// with the report that names what is wrong. Those missions are flown from a copy of the built
// tree that differs only in its test mission (and, where a case says, a missing archive).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/kernel/address_book.h"
#include "app/kernel/player_data.h"
#include "app/kernel/post_office.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/data_tree_copy.h"
#include "tests/fixtures/log_capture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/flown_game.h"
#include "tools/kit/mission/mission_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStepMs = 50;
constexpr char kTestMission[] = "Missions/Testin.ssv";

class BuiltMissions : public FlownGame {
protected:
    // Runs the start-up with the flight named, then passes until the flight runs or a report
    // stops it; then a second of flight.
    void StartFlight(const char* name, uint32_t airToGroundVariant = 0) {
        ScopedSetting flight(platform::kSettingStartFlight, name);
        ASSERT_NO_FATAL_FAILURE(Start());
        World()->airToGroundVariant = airToGroundVariant;
        for (int i = 0; i < 5 && !World()->flightRunning && reports.Texts().empty(); ++i)
            if (!PassOrEnd(kStepMs)) return;
        if (World()->flightRunning) {
            ASSERT_NO_FATAL_FAILURE(RunFor(1000, kStepMs));
        }
    }

    // A copy of the built tree in which the test mission is `mission` and the files named (game
    // paths relative to the root, '/' between folders) are missing. Folders on the way to a
    // changed file are made; everything else is linked.
    // The mission's bytes pass through `damage` when one is given; a missing test mission is
    // not written at all.
    void UseTree(const kit::MissionWriter& mission, const std::set<std::string>& missing = {},
                 const std::function<void(std::vector<uint8_t>&)>& damage = nullptr) {
        const fs::path built = platform::DataRoot();
        std::set<std::string> changed = missing;
        changed.insert(kTestMission);
        tree_ = std::make_unique<TempDir>();
        fixtures::MirrorTree(built, fs::path(tree_->Path()), changed);
        root_ = std::make_unique<ScopedSetting>(platform::kSettingDataRoot, tree_->Path());
        if (missing.count(kTestMission)) return;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(mission.Build(bytes, error)) << error;
        if (damage) damage(bytes);
        std::ofstream(tree_->Path() + "/" + kTestMission, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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

    // The report that stopped the loading ended the run: it is the last text the player saw.
    // What the loading opened is closed again; the texture archive stays with the scene.
    void ExpectStoppedWith(const std::string& text) {
        EXPECT_EQ(World()->flightRunning, 0u);
        EXPECT_TRUE(app->QuitFlag());
        ASSERT_FALSE(reports.Texts().empty());
        EXPECT_EQ(reports.Texts().front().rfind(text, 0), 0u) << reports.Texts().front();
        EXPECT_EQ(reports.Texts().back(), reports.Texts().front());
        EXPECT_EQ(World()->artworkArchive, nullptr);
        if (auto* scene = dynamic_cast<CSceneObject*>(World()->FindObjectByType(kTypeScene))) {
            ASSERT_NE(scene->modelArchive, nullptr);
            EXPECT_FALSE(scene->modelArchive->IsOpen()) << "the texture archive is closed";
        }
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

// The campaign's 27 missions, each chosen by the pilot's campaign and mission: each loads
// without a report and puts its enemies in the air against the player: a pair in the first
// four campaigns, two pairs after them.
TEST_F(BuiltMissions, EveryCampaignMissionLoadsWithoutAReport) {
    const int32_t missionsOf[9] = {3, 4, 3, 2, 3, 3, 4, 4, 1};
    app.reset();
    for (int32_t campaign = 1; campaign <= 9; ++campaign) {
        for (int32_t mission = 1; mission <= missionsOf[campaign - 1]; ++mission) {
            app = std::make_unique<Application>();
            ScopedSetting flight(platform::kSettingStartFlight, "campaign");
            ASSERT_NO_FATAL_FAILURE(Start());
            World()->currentPilot->campaignNumber = campaign;
            World()->currentPilot->missionNumber = mission;
            for (int i = 0; i < 5 && !World()->flightRunning && reports.Texts().empty(); ++i)
                ASSERT_TRUE(PassOrEnd(kStepMs));
            const std::string name = "Cmp" + std::to_string(campaign) + "_Msn" + std::to_string(mission);
            ASSERT_EQ(World()->flightRunning, 1u) << name;
            ASSERT_NO_FATAL_FAILURE(RunFor(1000, kStepMs));
            EXPECT_TRUE(reports.Texts().empty()) << name << ": " << reports.Texts().front();
            int enemies = 0;
            for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next)
                if (auto* p = dynamic_cast<CPlaneObject*>(n->data); p && p->side == 1) ++enemies;
            EXPECT_EQ(enemies, campaign <= 4 ? 2 : 4) << name;
            ASSERT_NE(Aircraft(0), nullptr) << name;
            EXPECT_TRUE(Aircraft(0)->human) << name;
            EndProgram();
        }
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
        EndProgram();
    }
}

// A mission file of the wrong size or with a vehicle that cannot start is refused with a text
// that names it; so is a missing mission file or target database.
TEST_F(BuiltMissions, ADamagedMissionFileOrAMissingFileEndsTheLoadingNamingIt) {
    // Vehicle 1's PositionNorth, a float64 at byte 132 of its record.
    const auto noNumberNorth = [](std::vector<uint8_t>& b) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(&b[6020 + 132], &nan, sizeof nan);
    };
    const struct {
        const char* what;
        std::set<std::string> missing;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* report;
    } cases[] = {
        {"one byte short",
         {},
         [](std::vector<uint8_t>& b) { b.pop_back(); },
         "The mission file .\\Missions\\Testin.ssv is 206893 bytes long; a mission file holds 206894."},
        {"a position that is no number",
         {},
         noNumberNorth,
         "The mission file .\\Missions\\Testin.ssv cannot be flown: vehicle record 1 has PositionNorth nan"},
        {"no mission file", {kTestMission}, nullptr, "Cant find mission file: .\\Missions\\Testin.ssv, "},
        {"no target database", {"Models/SkyrendTargets.tdb"}, nullptr, "Could not find "},
    };
    app.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::MissionWriter m;
        Fighter(m, 0, 0, 0);
        Fighter(m, 1, 1, 11);
        m.settings.eyepoint = 0;
        ASSERT_NO_FATAL_FAILURE(UseTree(m, c.missing, c.damage));
        app = std::make_unique<Application>();
        ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
        ExpectStoppedWith(c.report);
        EndProgram();
    }
    // Bytes past the layout are not read, and said once.
    kit::MissionWriter m;
    Fighter(m, 0, 0, 0);
    m.settings.eyepoint = 0;
    ASSERT_NO_FATAL_FAILURE(UseTree(m, {}, [](std::vector<uint8_t>& b) { b.resize(b.size() + 2); }));
    app = std::make_unique<Application>();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(StartFlight("test"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(World()->flightRunning, 1u);
    const std::string said = "the 2 bytes after its 206894 are not read";
    ASSERT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << log;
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
