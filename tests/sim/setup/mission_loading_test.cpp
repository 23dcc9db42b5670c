// The mission loading's lookups: the model table in its search order, and the target database,
// missing, foreign and built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "render/target/target_manager.h"
#include "sim/mission/mission_data.h"
#include "sim/mission/mission_doc_builders.h"
#include "sim/setup/mission_models.h"
#include "sim/setup/setup_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// A null path in a case means that the type has no model. Type 33 is the last one with a model and
// 34 the first without, and types 9 and 17 share a file.
TEST(ModelTable, EveryVisualTypeHasItsModelAndOthersNone) {
    const struct {
        int32_t type;
        const char* path;
    } cases[] = {
        {0, "Models\\VorurOdod Beginner"},
        {9, "Models\\f86"},
        {17, "Models\\f86"},
        {23, "Models\\JackKnife"},
        {24, "Models\\Dozize"},
        {25, "Models\\Tool"},
        {26, "Models\\USA Attack Ship"},
        {32, "Models\\Daduz Hovertank"},
        {33, "Models\\StationaryBox"},
        {34, nullptr},
        {-1, nullptr},
        {1000, nullptr},
    };
    for (const auto& c : cases) {
        const char* path = ModelPathForVisualType(c.type);
        if (!c.path) {
            EXPECT_EQ(path, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(path, nullptr) << c.type;
        EXPECT_STREQ(path, c.path) << c.type;
    }
}

// The variant matters for mode 6 alone in these cases: 0 and 1 choose files A and B, and 2 as well
// as the out-of-range 77 choose C.
TEST(MissionFile, EachGameModeHasItsFile) {
    const struct {
        uint32_t mode;
        uint32_t savePilot, variant;
        const char* file;
    } cases[] = {
        {0, 1, 0, ".\\Missions\\USA\\Cmp2_Msn7.ssv"},
        // A campaign flight without a saved pilot, and a mode past the table, fly the root file.
        {0, 0, 0, "testin.ssv"},
        {1, 1, 0, ".\\Missions\\Testin.ssv"},
        {2, 1, 0, ".\\Missions\\FlyImmediate.ssv"},
        {3, 1, 0, ".\\Missions\\LANPlayer.ssv"},
        {4, 1, 0, ".\\Missions\\LANPlayer.ssv"},
        {5, 1, 0, ".\\Missions\\Training\\Training_BaseLanding.ssv"},
        {6, 1, 0, ".\\Missions\\Training\\Training_Air2GR_A.ssv"},
        {6, 1, 1, ".\\Missions\\Training\\Training_Air2GR_B.ssv"},
        {6, 1, 2, ".\\Missions\\Training\\Training_Air2GR_C.ssv"},
        {6, 1, 77, ".\\Missions\\Training\\Training_Air2GR_C.ssv"},
        {7, 1, 0, ".\\Missions\\Training\\Training_Air2Air.ssv"},
        {8, 1, 0, ".\\Missions\\Training\\Training_CarrierLanding.ssv"},
        {9, 1, 0, ".\\Missions\\OnlinePlayer.ssv"},
        {10, 1, 0, "testin.ssv"},
    };
    CGameWorld world;
    // Mode 0 builds its file name from these two numbers, so 2 and 7 give Cmp2_Msn7.ssv. Two
    // different numbers also reveal a swap.
    world.currentPilot->campaignNumber = 2;
    world.currentPilot->missionNumber = 7;
    for (const auto& c : cases) {
        world.gameMode = c.mode;
        world.savePilot = c.savePilot;
        world.airToGroundVariant = c.variant;
        EXPECT_EQ(MissionFilePath(world), c.file) << c.mode << " " << c.variant;
    }
}

// Everything the loading itself opens for the built missions of the modes that fly without
// peers: the mission file, the airbase file, the two archives and their members, the shared
// and the vehicles' models, the target database, the gun data and the launch video.
TEST(MissionFile, EveryFileTheLoadingOpensForTheBuiltMissionsExists) {
    ASSERT_NE(std::getenv("VZ_DATA_ROOT"), nullptr);
    // Game paths use backslashes and are relative to the game's folder, so they go through the
    // resolver before the host's file system is asked.
    auto exists = [](const std::string& gamePath) { return platform::FileExists(platform::ResolveGamePath(gamePath)); };
    auto hasMember = [](const char* archivePath, const std::string& member) {
        HarrikFile archive;
        if (!archive.Open(archivePath, 1)) return false;
        HarrikSlot* slot = archive.Locate(member.c_str());
        // A located slot has to be released while the archive is still open. Afterwards the
        // pointer is only compared with null and never followed.
        if (slot) archive.Release(slot);
        return slot != nullptr;
    };
    EXPECT_TRUE(exists(".\\Missions\\Airbase.dat"));
    EXPECT_TRUE(exists("Models\\SkyrendTargets.tdb"));
    EXPECT_TRUE(hasMember("SkyrendData\\TextureMaps.hrk", "TexturesToPreLoad.txt"));
    EXPECT_TRUE(hasMember("SkyrendData\\RealTimeArtwork.hrk", "Pic_MissionLoading.BMP"));
    for (const char* shared : {"NewSky", "VexalMap", "Ordnance", "ExternalStores", "smoke", "shadows", "ACFire"})
        EXPECT_TRUE(exists(std::string("Models\\") + shared + ".mdl")) << shared;

    const struct {
        // Mode 6 appears three times, once for each variant's file. Modes 3, 4 and 9, which load
        // the LAN and online files, are left out.
        uint32_t mode, variant;
    } flights[] = {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 2}, {7, 0}, {8, 0}};
    Kernel k;
    CGameWorld& world = k.world;
    CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
    for (const auto& f : flights) {
        world.gameMode = f.mode;
        world.airToGroundVariant = f.variant;
        const std::string file = MissionFilePath(world);
        std::ifstream in(platform::ResolveGamePath(file), std::ios::binary);
        ASSERT_TRUE(in) << file;
        auto mission = std::make_unique<CMissionData>();
        mission->ReadMissionData(in);
        // The training setup may change the mission, so it has to come after the read and before
        // the checks, which then see the mission as it will be flown.
        if (f.mode >= 5) ApplyTrainingSetup(world, *mission);
        const std::string gunData = mission->settings.GunDataName;
        // The member's name is what follows the last slash or backslash, plus ".txt". With no
        // separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is used.
        EXPECT_TRUE(hasMember("SkyrendData\\TargetData.hrk", gunData.substr(gunData.find_last_of("\\/") + 1) + ".txt"))
            << file;
        int players = 0;
        for (int i = 0; i < kMissionVehicles; ++i) {
            const CMissionFlight& r = mission->flights[i];
            // A vehicle slot counts as filled when its pilot kind is at least 0 and its visual
            // type is above -1; other slots are skipped.
            if (r.PilotKind < 0 || r.VisualType <= -1) continue;
            const char* model = ModelPathForVisualType(r.VisualType);
            ASSERT_NE(model, nullptr) << file << " vehicle " << i;
            EXPECT_TRUE(exists(std::string(model) + ".mdl")) << file << " " << model;
            // Pilot kind 0 marks the player. Other pilots need their model but no launch video,
            // and exactly one player must turn up in each mission.
            if (r.PilotKind != 0) continue;
            ++players;
            if (f.mode == 1) continue;  // the test mission plays no launch video
            setup.PlayLaunchAnimation(r.VisualType);
            EXPECT_TRUE(exists(setup.launchVideoName)) << file << " " << setup.launchVideoName;
        }
        EXPECT_EQ(players, 1) << file;
        const int32_t eye = mission->settings.EyepointIndex;
        // The range check has to stop the test, because the index is used on the flights array
        // right after it. The slot it picks must also be filled, by the same rule as in the loop.
        ASSERT_TRUE(eye >= 0 && eye < kMissionVehicles) << file;
        EXPECT_GE(mission->flights[eye].PilotKind, 0) << file;
        EXPECT_GT(mission->flights[eye].VisualType, -1) << file;
    }
}

// The setup object lives just for the call. A target manager made by the load belongs to the
// world's object list and outlives it, which is why the check searches that list.
struct TargetDatabaseLoad : fixtures::SimScene {
    int Load(const char* name) {
        CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
        setup.targetDatabaseName = name;
        return setup.LoadTargetDatabase(scene);
    }
    bool HasTargetManager() const {
        for (CProcess* p : k.world.objectList)
            if (dynamic_cast<TargetManager*>(p)) return true;
        return false;
    }
};

TEST_F(TargetDatabaseLoad, AMissingOrForeignFileFailsWithItsReportAndMakesNoManager) {
    EXPECT_EQ(Load("Models\\SkyrendTargets.tdb"), 0);
    // The scene's own report was cleared in SetUp, so exactly one report can be expected here.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], "Could not find Models\\SkyrendTargets.tdb in the Models Directory.");
    // The length of 8 is needed because of the zero byte: built from the bare literal, the string
    // would end after "TDX" and the file would hold three bytes instead of eight.
    dir.Write("Models/Foreign.tdb", std::string("TDX\0rest", 8));
    EXPECT_EQ(Load("Models\\Foreign.tdb"), 0);
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_FALSE(HasTargetManager());
}

// This test reads the built sample data and stops at once if the environment variable or the first
// database is missing.
TEST(TargetDatabaseSample, TheBuiltDatabasesLoadIntoATargetManager) {
    const char* built = std::getenv("VZ_DATA_ROOT");
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(built) / "Models" / "SkyrendTargets.tdb"))
        << "build the sampledata target";
    for (const char* name :
         {"Models\\SkyrendTargets.tdb", "Models\\SkyrendLANTargets.tdb", "Models\\SkyrendOnLineTargets.tdb"}) {
        // Each database gets a new kernel, so a manager left from the previous name cannot satisfy
        // the check.
        Kernel k;
        auto* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        {
            // The inner block ends the setup process before DeleteAllObjects runs; otherwise the
            // world would try to delete an object that lives on the stack.
            CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
            setup.targetDatabaseName = name;
            EXPECT_EQ(setup.LoadTargetDatabase(scene), 1) << name;
        }
        bool made = false;
        for (CProcess* p : k.world.objectList) made = made || dynamic_cast<TargetManager*>(p) != nullptr;
        EXPECT_TRUE(made) << name;
        k.world.DeleteAllObjects();
        // The texture list is shared beyond the kernel, so it is emptied for the next round, once
        // the objects that may use it are gone.
        FreeTextureList();
    }
}

}  // namespace
