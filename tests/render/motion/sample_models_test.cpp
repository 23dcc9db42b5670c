// The sample tree's motion models, loaded from the built tree as a mission loads them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "render/motion/part_motion_list.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

// Both ends belong to the range, so {45, 45} is the single variant 45.
struct Range {
    int32_t first, last;
};
// The numbers are variant ids as the game selects them, not positions in the model's variant list;
// MotionFindIndex turns one into the other.
struct Listed {
    const char* path;
    std::vector<Range> variants;
};

// The mission loader's model table (its distinct paths) and the shared models with the
// variants the vehicles, munitions, stores, smoke, shadows and fire select.
const std::vector<Listed>& ListedModels() {
    // Built at the first call and shared by the tests that walk it.
    static const std::vector<Listed> models = [] {
        std::vector<Listed> m;
        for (const char* plane : {"Models\\VorurOdod Beginner",
                                  "Models\\VorurOdod Intermediate",
                                  "Models\\VorurOdod Advanced",
                                  "Models\\RideZire Beginner",
                                  "Models\\RideZire Intermediate",
                                  "Models\\RideZire Advanced",
                                  "Models\\Vurera Vode",
                                  "Models\\Dedoz Ove",
                                  "Models\\f86",
                                  "Models\\Daruzi",
                                  "Models\\Dozize",
                                  "Models\\Didur Eziri",
                                  "Models\\Duridev",
                                  "Models\\Zuzuvarir",
                                  "Models\\Dedudiz",
                                  "Models\\VEro",
                                  "Models\\Jackel",
                                  "Models\\Lance",
                                  "Models\\Panther",
                                  "Models\\Leopard",
                                  "Models\\JackKnife",
                                  "Models\\USA Carrier",
                                  "Models\\Daduz Carrier",
                                  "Models\\Tool",
                                  "Models\\StationaryBox"})
            m.push_back({plane, {{0, 0}}});
        for (const char* boat :
             {"Models\\USA Attack Ship", "Models\\USA Cargo Ship", "Models\\USA PT Boat", "Models\\Daduz Attack Ship",
              "Models\\Daduz Cargo Ship", "Models\\Daduz PT Boat", "Models\\Daduz Hovertank"})
            m.push_back({boat, {{0, 1}}});
        // The ranges need not be in order, since each id is looked up by itself; the gaps between
        // them are ids this test does not ask for.
        m.push_back({"Models\\Ordnance",
                     {{1, 11},
                      {45, 45},
                      {20, 28},
                      {30, 44},
                      {50, 56},
                      {60, 65},
                      {70, 74},
                      {80, 90},
                      {100, 109},
                      {120, 135},
                      {140, 155},
                      {160, 175},
                      {180, 195},
                      {200, 215},
                      {220, 223}}});
        m.push_back({"Models\\ExternalStores", {{1, 7}, {30, 36}}});
        m.push_back({"Models\\smoke", {{24, 55}, {100, 123}}});
        m.push_back({"Models\\shadows", {{0, 33}}});
        m.push_back({"Models\\ACFire", {{0, 2}}});
        return m;
    }();
    return models;
}

struct SampleModels : ::testing::Test {
    void SetUp() override {
        RegisterMotionModelKind();
        // One known file is checked first, so a tree that was not built fails with this advice
        // instead of as a row of models that do not load.
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("Models\\Tool.mdl")))
            << "no models in " << platform::DataRoot() << ": build the sampledata target";
    }
    // The models are locals of the test bodies and are already destroyed here, so no material
    // still uses a texture when the list is freed.
    void TearDown() override { FreeTextureList(); }
    static std::unique_ptr<CMotionModel> Load(const char* path) {
        // The caller owns the result. It is null for a model of another kind, so tests check it
        // before use.
        return std::unique_ptr<CMotionModel>(dynamic_cast<CMotionModel*>(LoadModelFile("", path, 1, nullptr)));
    }
};

TEST_F(SampleModels, EveryListedModelLoadsWithANearLevelInEachListedVariant) {
    for (const Listed& listed : ListedModels()) {
        SCOPED_TRACE(listed.path);
        // A fresh capture for each model ties a message to the path in the trace.
        MessageReportCapture reports;
        std::unique_ptr<CMotionModel> model = Load(listed.path);
        ASSERT_NE(model, nullptr);
        // The text after the check is evaluated only when the check fails, so element 0 is read
        // only if there is one.
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
        auto instance = std::unique_ptr<CMotionInstance>(static_cast<CMotionInstance*>(model->CreateVisualInstance()));
        for (const Range& range : listed.variants) {
            for (int32_t id = range.first; id <= range.last; ++id) {
                const int index = instance->MotionFindIndex(id);
                // Stops the test before an index past the end is used on the variants below.
                ASSERT_LT(index, instance->VariantCount()) << "variant " << id;
                bool near = false;
                // A level with switch distance 0 is the one for the closest view. Its place in the
                // list does not matter, as the loop looks through all levels.
                for (const MotionLod& lod : model->variants[size_t(index)].lods) near = near || lod.switchDistance == 0;
                EXPECT_TRUE(near) << "variant " << id;
            }
        }
        // Checked again because creating the instance and looking up its variants could report
        // something after a clean load.
        EXPECT_TRUE(reports.Texts().empty());
    }
    // The shadow of a removed aircraft is variant 69, which hides it.
    std::unique_ptr<CMotionModel> shadows = Load("Models\\shadows");
    auto shadow = std::unique_ptr<CMotionInstance>(static_cast<CMotionInstance*>(shadows->CreateVisualInstance()));
    // 69 lies outside the 0 to 33 listed for the shadows; selecting it must hide the instance
    // rather than leave the previous variant in view.
    shadow->SelectVariant(69);
    EXPECT_TRUE(shadow->Hidden());
}

TEST_F(SampleModels, AircraftMoveTheirGearAndFlapsAndCarriersFloatFiftyFeetBelowTheirOrigin) {
    for (const Listed& listed : ListedModels()) {
        std::unique_ptr<CMotionModel> model = Load(listed.path);
        ASSERT_NE(model, nullptr);
        // Models without motion 1 are passed over here; a model that has it must have motions 2, 3
        // and 4 as well.
        if (!model->GetMotion(1)) continue;
        SCOPED_TRACE(listed.path);
        for (int kind : {1, 2, 3, 4}) EXPECT_NE(model->GetMotion(kind), nullptr) << kind;
        const MotionLod& near = model->variants[0].lods[0];
        std::vector<std::string> moving;
        for (const auto& part : near.movingParts) moving.push_back(part->name);
        EXPECT_EQ(moving.size(), 5u);
        for (int kind : {1, 2, 3, 4})
            for (const auto& element : model->GetMotion(kind)->motions) EXPECT_EQ(element->axisRecords[0].valid, 1);
        // An axis record that is not valid would leave the part still while its motion runs its
        // full time and posts, so such a mistake would otherwise only be seen on screen.
        EXPECT_EQ(near.zones.size(), 2u);
    }
    for (const char* carrier : {"Models\\USA Carrier", "Models\\Daduz Carrier"}) {
        std::unique_ptr<CMotionModel> model = Load(carrier);
        ASSERT_NE(model, nullptr);
        for (const auto& part : model->variants[0].lods[0].fixedParts)
            if (part->name == "Hull") {
                // File y points up and the origin lies 50 ft above the water: -50 - 30 = -80.
                EXPECT_EQ(part->boxMin.y, -80.0f) << "30 ft of draft below the waterline";
            }
        ASSERT_EQ(model->variants[0].lods[0].zones.size(), 1u);
    }
}

// GearDown of the sample aircraft in 50-ms frames from 500 ms before the clock wraps. Each leg
// turns 90 degrees in 20 tenths: the first step counts as 4 steps per second (11.25 degrees),
// then 20 per second (2.25 degrees each), 35 more steps, and the 37th frame ends the motion.
TEST_F(SampleModels, GearDownEndsAtTheModelledPoseAndPostsOnce) {
    // The instance and the kernel are declared before the list of motions, so they outlive it when
    // the test ends.
    std::unique_ptr<CMotionModel> model = Load("Models\\VorurOdod Beginner");
    ASSERT_NE(model, nullptr);
    auto instance = std::unique_ptr<CMotionInstance>(static_cast<CMotionInstance*>(model->CreateVisualInstance()));
    Kernel kernel;
    RecordingProcess aircraft(kernel, kTypeWorldObject, "aircraft", nullptr, kGroupPartMotion);
    CPartMotionList motions(&kernel.postOffice);
    // As the count wraps after 500 ms, frame 10 lands on 0 in the middle of the turn.
    platform::SetManualClock(0xFFFFFFFFu - 499u);
    // The aircraft's own address travels in p3, by which a receiver can tell whose gear has
    // finished.
    auto message = std::make_unique<PostedMessage>(PostedMessage{kGroupPartMotion, 1, 0, 0, PtrWord(&aircraft)});
    ASSERT_EQ(motions.Start(instance.get(), 1, std::move(message), 0, 0, 0), 1);

    // The sample's hinges (file axes): the nose leg at (0, -2.4, 12), the main legs at
    // (-5.4, -0.3, 0) and (5.4, -0.3, 0); in world axes (z, x, -y).
    struct Leg {
        const char* name;
        Vector3 pivot;
    } legs[] = {{"NoseGear", {12, 0, 2.4f}}, {"LeftGear", {0, -5.4f, 0.3f}}, {"RightGear", {0, 5.4f, 0.3f}}};
    // Looks the part up by its id on each call, so a caller sees the pose as the last step left
    // it.
    auto pose = [&](const char* name) -> const PartPose& {
        return *instance->PartTable(0)->Find(model->partIds.at(name));
    };

    for (int frame = 1; frame <= 37; ++frame) {
        platform::AdvanceManualClock(50);
        motions.Step();
        // Drained in every frame, so a message that comes early, or a second one, fails at its own
        // frame number.
        std::vector<PostedMessage> posted = aircraft.Drain();
        if (frame == 1) {
            // Set up by the whole turn, then 11.25 degrees back: -78.75 degrees about east.
            for (const Leg& leg : legs) {
                // cos 78.75 is about 0.195 and sin 78.75 about 0.981. The sine stands in z of the
                // first row because the turn is about world y; its positive sign tells the
                // set-back side from the other one.
                EXPECT_NEAR(pose(leg.name).rotation[0].x, std::cos(78.75f * 0.01745329f), 1e-5f) << leg.name;
                EXPECT_NEAR(pose(leg.name).rotation[0].z, std::sin(78.75f * 0.01745329f), 1e-5f) << leg.name;
            }
        }
        // 11.25 + 35 * 2.25 = 90, reached in frame 36; the end is noticed one frame later, when
        // nothing is left to cover.
        ASSERT_EQ(posted.size(), frame == 37 ? 1u : 0u) << "frame " << frame;
        if (frame == 37) {
            EXPECT_EQ(posted[0].group, kGroupPartMotion);
            EXPECT_EQ(posted[0].id, 1u);
            EXPECT_EQ(posted[0].p3, PtrWord(&aircraft));
        }
    }
    EXPECT_TRUE(motions.Empty());
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        const PartPose& p = pose(leg.name);
        const Vector3 identity[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int row = 0; row < 3; ++row) {
            // A tolerance is needed because the pose is the product of the set-back and 36
            // separate steps, each with its own rounding.
            EXPECT_NEAR(p.rotation[row].x, identity[row].x, 1e-5f);
            EXPECT_NEAR(p.rotation[row].y, identity[row].y, 1e-5f);
            EXPECT_NEAR(p.rotation[row].z, identity[row].z, 1e-5f);
        }
        // The legs have no travel, so the position must end exactly on the hinge, converted to
        // world axes.
        EXPECT_NEAR(p.position.x, leg.pivot.x, 1e-5f);
        EXPECT_NEAR(p.position.y, leg.pivot.y, 1e-5f);
        EXPECT_NEAR(p.position.z, leg.pivot.z, 1e-5f);
    }
    platform::UseRealClock();
}

}  // namespace
