// The aircraft on the sample data tree: one aero and one AI member for every name the mission
// set-up uses, each read without a report, and an aircraft of every visual type in a scene of
// the tree's models, seen by the cameras.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "sim/moving/force.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/test_force.h"
#include "tests/sim/test_pilot.h"

namespace {

using fixtures::TestForce;
using fixtures::TestPilot;

// A row's index is the visual type, and the tests pass that index on as the aircraft's type and as
// the model id. The aero string can carry a folder of its own: row 9 has "Aero
// Data\USCarrier_apd.txt" where other carriers have the bare name.
struct VisualType {
    const char* model;
    const char* ai;
    const char* aero;
};

// The mission loader's model of each visual type 0 to 33 and the mission set-up's AI and aero
// members, as the game names them.
const VisualType kTypes[34] = {
    {"Models\\VorurOdod Beginner", "VorurOdod_aid.txt", "VorurOdod_apd.txt"},
    {"Models\\VorurOdod Intermediate", "VorurOdodB_aid.txt", "VorurOdodB_apd.txt"},
    {"Models\\VorurOdod Advanced", "VorurOdodII_aid.txt", "VorurOdodII_apd.txt"},
    {"Models\\RideZire Beginner", "RideZire_aid.txt", "RideZire_apd.txt"},
    {"Models\\RideZire Intermediate", "RideZireDelta_aid.txt", "RideZireDelta_apd.txt"},
    {"Models\\RideZire Advanced", "SuperRideZire_aid.txt", "SuperRideZire_apd.txt"},
    {"Models\\Vurera Vode", "VureraVode_aid.txt", "VureraVode_apd.txt"},
    {"Models\\Dedoz Ove", "DedozOve_aid.txt", "DedozOve_apd.txt"},
    {"Models\\USA Carrier", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\f86", "generic_aid.txt", "Aero Data\\USCarrier_apd.txt"},
    {"Models\\Daruzi", "Daruzi_aid.txt", "Daruzi_apd.txt"},
    {"Models\\Dozize", "Dozize_aid.txt", "Dozize_apd.txt"},
    {"Models\\Didur Eziri", "DidurEziri_aid.txt", "DidurEziri_apd.txt"},
    {"Models\\Duridev", "Duridev_aid.txt", "Duridev_apd.txt"},
    {"Models\\Zuzuvarir", "ZuzuvArir_aid.txt", "ZuzuvArir_apd.txt"},
    {"Models\\Dedudiz", "Dedudiz_aid.txt", "Dedudiz_apd.txt"},
    {"Models\\Daduz Carrier", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\f86", "generic_aid.txt", "DaduzEscort_apd.txt"},
    {"Models\\VEro", "VEro_aid.txt", "VEro_apd.txt"},
    {"Models\\Jackel", "Jackal_aid.txt", "Jackal_apd.txt"},
    {"Models\\Lance", "Lance_aid.txt", "Lance_apd.txt"},
    {"Models\\Panther", "Panther_aid.txt", "Panther_apd.txt"},
    {"Models\\Leopard", "Leopard_aid.txt", "Leopard_apd.txt"},
    {"Models\\JackKnife", "Jacknife_aid.txt", "Jacknife_apd.txt"},
    {"Models\\Dozize", "generic_aid.txt", "Tool_apd.txt"},
    {"Models\\Tool", "generic_aid.txt", "Tool_apd.txt"},
    {"Models\\USA Attack Ship", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\USA Cargo Ship", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\USA PT Boat", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\Daduz Attack Ship", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\Daduz Cargo Ship", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\Daduz PT Boat", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\Daduz Hovertank", "generic_aid.txt", "USCarrier_apd.txt"},
    {"Models\\StationaryBox", "generic_aid.txt", "USCarrier_apd.txt"},
};

// Cuts a name down to what follows its last backslash, so "Aero Data\USCarrier_apd.txt" gives
// "USCarrier_apd.txt". Without a backslash rfind returns npos, npos + 1 wraps to 0, and the name
// comes back whole.
std::string BaseName(const std::string& name) { return name.substr(name.rfind('\\') + 1); }

struct SampleTree : ::testing::Test {
    void SetUp() override {
        // A failed ASSERT here leaves SetUp before the scene is made. The test body is then
        // skipped, but TearDown still runs, so it must not rely on scene.
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\AeroData.hrk")))
            << "no aero data in " << platform::DataRoot() << ": build the sampledata target";
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    }
    void TearDown() override {
        // The world's objects go before the texture list, so none of them is alive when the
        // textures are freed.
        k.world.DeleteAllObjects();
        FreeTextureList();
    }
    // The archive's member names, without the end marker.
    static std::set<std::string> Members(const char* archivePath) {
        HarrikFile archive;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // one to return.
        EXPECT_EQ(archive.Open(archivePath, 1), 1);
        std::set<std::string> names;
        // The bound is written i + 1 < count because the count is unsigned: an empty archive gives
        // 1 < 0 and no names, where count - 1 would wrap. With three entries, 0 and 1 are kept and
        // the marker at 2 is left out.
        for (uint32_t i = 0; i + 1 < archive.EntryCount(); ++i) names.insert(archive.EntryName(i));
        return names;
    }
    // The caller deletes the aircraft; both tests do so at the end of each round.
    CPlaneObject* Make(uint32_t type) {
        return new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, type, 0);
    }

    Kernel k;
    CSceneObject* scene = nullptr;
};

// The table's names go into sets, so a member shared by many types, such as generic_aid.txt,
// counts once. Comparing whole sets fails for a missing member and for an extra one alike.
TEST_F(SampleTree, TheArchivesHoldOneMemberForEveryNameOfTheSetUpAndEachReadsWithoutAReport) {
    std::set<std::string> aero, ai;
    for (const VisualType& t : kTypes) {
        aero.insert(BaseName(t.aero));
        ai.insert(t.ai);
    }
    EXPECT_EQ(Members("SkyrendData\\AeroData.hrk"), aero);
    EXPECT_EQ(Members("SkyrendData\\AIData.hrk"), ai);

    for (uint32_t type = 0; type < 34; ++type) {
        SCOPED_TRACE(type);
        // A new capture for each type, so that a report is charged to the type that caused it.
        MessageReportCapture reports;
        CPlaneObject* plane = Make(type);
        auto* pilot = new TestPilot(plane, plane->AutopilotGainFields());
        plane->control = pilot;
        EXPECT_EQ(pilot->ReadAIData((std::string("skyrenddata\\AIData\\") + kTypes[type].ai).c_str()), 1);
        auto* force = new TestForce(plane);
        plane->force = force;
        // The aero name goes in with its folder, not through BaseName. Type 9 therefore asks for
        // "skyrenddata\AeroData\Aero Data\USCarrier_apd.txt" and must still be read, though the
        // member is compared above by its bare name.
        EXPECT_EQ(force->ReadAeroData((std::string("skyrenddata\\AeroData\\") + kTypes[type].aero).c_str()), 1);
        // The streamed text is evaluated only when the check fails, and then there is at least one
        // report, so index 0 exists.
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
        EXPECT_FLOAT_EQ(plane->damageLimit, 20.0f);
        EXPECT_GT(plane->hitBoxHalfExtent[0], 0.0f);
        EXPECT_GE(plane->gunStationCount, 0);
        EXPECT_LE(plane->gunStationCount, 4);
        delete plane;
    }
}

TEST_F(SampleTree, AnAircraftOfEveryVisualTypeHasItsInstanceItsShadowRuleAndTheCamerasView) {
    ASSERT_NE(scene->LoadModel("Models\\shadows", kModelShadow), nullptr);
    // Every model is loaded under its type number before the first aircraft is made. Two types may
    // share a model file, as 9 and 17 do with f86, and each still gets its own id.
    for (uint32_t type = 0; type < 34; ++type) ASSERT_NE(scene->LoadModel(kTypes[type].model, type), nullptr) << type;
    for (uint32_t type = 0; type < 34; ++type) {
        SCOPED_TRACE(type);
        MessageReportCapture reports;
        CPlaneObject* plane = Make(type);
        ASSERT_NE(plane->instance, nullptr);
        ASSERT_NE(plane->motionInstance, nullptr);
        EXPECT_EQ(plane->motionInstance->CurrentVariant(), 0);
        EXPECT_FALSE(plane->ErrorFlag());
        // Type 25 is the last with a shadow; the ships, the hovertank and the box from 26 on have
        // none, while the carriers at 8 and 16 do.
        EXPECT_EQ(plane->shadowInstance != nullptr, type <= 25);

        // A player's aircraft on the ground: the chase view neither starts behind it nor goes
        // below the ground's 10 ft; a computer's high up: the view starts behind it.
        const bool human = type % 2 == 0;
        plane->human = human ? 1 : 0;
        plane->heightAboveGround = human ? 0.0f : 5000.0f;
        plane->position = {1000.0f, 2000.0f, human ? -20.0f : -5000.0f};
        CViewCamera camera(scene);
        camera.owner = plane;
        camera.Update(plane->position);
        // Even types take this branch and odd types the other. Here the eye is expected at x =
        // 1000 + 600 = 1600 and z = -20 - 10 = -30, which is 10 ft higher because z grows
        // downwards. For the odd types x is about 940 and z stays at -5000.
        if (human) {
            EXPECT_FLOAT_EQ(camera.eye.x, plane->position.x + 600.0f);
            EXPECT_FLOAT_EQ(camera.eye.z, plane->position.z - 10.0f);
        } else {
            // 60 ft behind, and the spring's first pull towards the view distance.
            EXPECT_NEAR(camera.eye.x, plane->position.x - 60.0f, 1.0f);
            EXPECT_FLOAT_EQ(camera.eye.z, plane->position.z);
        }
        EXPECT_TRUE(reports.Texts().empty());
        delete plane;
    }
}

}  // namespace
