// The mission loading's lookups: the model table in its search order, and the target database,
// missing, foreign and built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/kernel/game_world.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "render/target/target_manager.h"
#include "sim/setup/mission_models.h"
#include "sim/setup/setup_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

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
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], "Could not find Models\\SkyrendTargets.tdb in the Models Directory.");
    dir.Write("Models/Foreign.tdb", std::string("TDX\0rest", 8));
    EXPECT_EQ(Load("Models\\Foreign.tdb"), 0);
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_FALSE(HasTargetManager());
}

TEST(TargetDatabaseSample, TheBuiltDatabasesLoadIntoATargetManager) {
    const char* built = std::getenv("VZ_DATA_ROOT");
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(built) / "Models" / "SkyrendTargets.tdb"))
        << "build the sampledata target";
    for (const char* name :
         {"Models\\SkyrendTargets.tdb", "Models\\SkyrendLANTargets.tdb", "Models\\SkyrendOnLineTargets.tdb"}) {
        Kernel k;
        auto* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        {
            CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
            setup.targetDatabaseName = name;
            EXPECT_EQ(setup.LoadTargetDatabase(scene), 1) << name;
        }
        bool made = false;
        for (CProcess* p : k.world.objectList) made = made || dynamic_cast<TargetManager*>(p) != nullptr;
        EXPECT_TRUE(made) << name;
        k.world.DeleteAllObjects();
        FreeTextureList();
    }
}

}  // namespace
