// The sample tree's target databases and the models they name, loaded from the built tree as
// a mission loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/motion/target_instance.h"
#include "render/target/target_database.h"

namespace {

struct SampleTargets : ::testing::Test {
    // The motion model kind is registered before any load, since Load accepts nothing but a
    // CMotionModel.
    void SetUp() override { RegisterMotionModelKind(); }
    // The texture list is shared by the models. Those are locals of the test bodies, so they are
    // gone before it is freed.
    void TearDown() override { FreeTextureList(); }

    // Gives null as well when the file holds a model of some other kind, so the callers' null
    // checks cover both cases.
    static std::unique_ptr<CMotionModel> Load(const std::string& path, uint32_t id) {
        return std::unique_ptr<CMotionModel>(dynamic_cast<CMotionModel*>(LoadModelFile("", path.c_str(), id, nullptr)));
    }
    // A failed ASSERT leaves just this helper, so the caller wraps it in ASSERT_NO_FATAL_FAILURE
    // to stop the test too. The results come back through a reference because ASSERT needs a void
    // function.
    static void Read(const char* name, TargetDatabase& out) {
        std::ifstream in(platform::ResolveGamePath(name), std::ios::binary);
        ASSERT_TRUE(in) << name << " not in " << platform::DataRoot() << ": build the sampledata target";
        char magic[256];
        // The magic string comes first in the file and has to be read off before the database
        // reader gets the stream.
        StreamReadString(in, magic);
        ASSERT_STREQ(magic, "TDB");
        MessageReportCapture reports;
        ASSERT_EQ(ReadTargetDatabase(in, out), 1) << reports.Texts()[0];
    }
};

TEST_F(SampleTargets, EveryGroupFindsItsModelWithAZoneForEachElementStandingAndWrecked) {
    for (const char* name :
         {"Models\\SkyrendTargets.tdb", "Models\\SkyrendLANTargets.tdb", "Models\\SkyrendOnLineTargets.tdb"}) {
        SCOPED_TRACE(name);
        TargetDatabase db;
        ASSERT_NO_FATAL_FAILURE(Read(name, db));
        EXPECT_GE(db.groups.size(), 5u);
        MessageReportCapture reports;
        std::vector<std::unique_ptr<CMotionModel>> models;
        for (size_t i = 0; i < db.meshNames.size(); ++i) {
            const std::string& mesh = db.meshNames[i];
            // The name is cut at its first dot, as the loader is given a path without an
            // extension. The models are stored in the order of meshNames, so one index serves
            // both.
            models.push_back(Load("Models\\" + mesh.substr(0, mesh.find('.')), uint32_t(200 + i)));
            ASSERT_NE(models.back(), nullptr) << mesh;
        }
        for (const TdbGroupRecord& g : db.groups) {
            SCOPED_TRACE(g.name);
            size_t mesh = 0;
            while (mesh < db.meshNames.size() && db.meshNames[mesh] != g.meshName) ++mesh;
            // The search ends at the size when no name matches. Stopping here keeps the index
            // below inside the models.
            ASSERT_LT(mesh, db.meshNames.size());
            // Built on a plain pointer to the model, which the vector outside this loop keeps
            // alive for longer than the instance.
            CTargetInstance instance(models[mesh].get(), kNodeTargetInstance);
            // The ground is at z = -12 and not 0, so the ground point check shows that the
            // instance's own position is taken into account.
            const Vector3 origin{g.x, g.y, -12.0f};
            NodeSetPosition(&instance, origin);
            int counted = 0;
            for (const TdbElementRecord& e : g.elements) {
                ASSERT_EQ(instance.AddEntry(e.id), 1);
                EXPECT_TRUE(instance.HasZone(e.id)) << "element " << e.id;
                // Each element stands on the group's ground, inside the group's sphere.
                EXPECT_FLOAT_EQ(instance.GetGroundPoint(e.id).z, origin.z) << "element " << e.id;
                Vector3 d;
                EXPECT_LT(VecLength(VecSub(d, instance.GetReferencePoint(e.id), origin)), instance.boundingRadius);
                // Switches this element to its wreck, which needs a zone of its own under the same
                // id.
                instance.SetEntryVariant(e.id, 1);
                EXPECT_TRUE(instance.HasZone(e.id)) << "the wreck of element " << e.id;
                counted += e.counted ? 1 : 0;
            }
            // At least one element of each group has to be marked as counted.
            EXPECT_GT(counted, 0);
        }
        // The first report is read only if the check fails, so an empty list is not indexed.
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    }
}

TEST_F(SampleTargets, TheSkyHasItsDomeCloudsAndPlainDomeAboveItsGroundPlane) {
    MessageReportCapture reports;
    std::unique_ptr<CMotionModel> sky = Load("Models\\NewSky", 100);
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    auto instance = std::unique_ptr<CMotionInstance>(static_cast<CMotionInstance*>(sky->CreateVisualInstance()));
    for (int32_t id : {0, 1, 20}) {
        SCOPED_TRACE(id);
        const int index = instance->MotionFindIndex(id);
        // Has to come before the index is used on the variants, which would otherwise be read past
        // their end for a missing id.
        ASSERT_LT(index, instance->VariantCount());
        const MotionVariant& v = sky->variants[size_t(index)];
        ASSERT_FALSE(v.lods.empty());
        // The nearest level of detail starts at distance 0, so there is no gap close to the eye.
        EXPECT_EQ(v.lods[0].switchDistance, 0u);
        float rim = 0, top = 0;
        for (const auto& part : v.lods[0].fixedParts) {
            EXPECT_GE(part->radius, 60000.0f) << "the highest eye stays inside";
            for (const auto& mesh : part->meshes)
                for (const auto& p : mesh->vertices) {
                    // In the model y points up, so no vertex may lie below the ground plane.
                    EXPECT_GE(p.y, 0.0f);
                    // rim is the greatest level distance of a vertex from the vertical axis, and
                    // top is the greatest height. Both are taken over all fixed parts of the first
                    // level.
                    rim = std::max(rim, std::hypot(p.x, p.z));
                    top = std::max(top, p.y);
                }
        }
        // Variant 1 is checked for its radius and for lying above the ground, but is not held to
        // the rim and top sizes below.
        if (id == 1) continue;
        EXPECT_GT(rim, 92400.0f) << "beyond the fog's end";
        EXPECT_LT(rim, 118800.0f) << "inside the land window";
        EXPECT_GT(top, 50000.0f);
    }
}

}  // namespace
