/*
 * Loads models from bytes written by the fixtures and checks how the profile beside them
 * rearranges their parts. The profile must be written before the load: its elements move parts
 * from the fixed to the moving list, its markers give the axes and pivots, and its zones turn
 * parts into collision boxes. Two tests call the marker's axis rules directly. The rest feed in
 * damaged or impossible files and expect a refusal with a message that names the reason and the
 * file.
 */
#include "render/motion/motion_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "app/report/message_report.h"
#include "render/motion/part_arrangement.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/motion_fixture.h"

namespace {

using fixtures::BoxPart;
using fixtures::Level;
using fixtures::MarkerPart;
using fixtures::OneVariant;

// Keeps the order of the parts, so the comparisons below check the order as well as the names.
std::vector<std::string> Names(const std::vector<std::unique_ptr<MotionPart>>& parts) {
    std::vector<std::string> names;
    for (const auto& p : parts) names.push_back(p->name);
    return names;
}

// Adds to the file helpers a small aircraft and its matching profile, so that a test can load the
// model with the profile, without it or with a changed one.
struct MotionModel : ::testing::Test, fixtures::MotionFiles {
    MessageReportCapture reports;

    // A gear leg hinged on a marker along x, a wing, and a zone part.
    KitMotionModel Plane() {
        // Fixed part 0 is the wing, 1 the leg, 2 the marker and 3 the zone part; later tests reach
        // them by these indices. The second level, from 3000 ft on, has one part that the profile
        // does not name.
        return OneVariant(
            {Level(0, {BoxPart("Wing", 1, {-10, 0, -2}, {10, 1, 2}), BoxPart("Leg", 2, {2, -4, -0.5f}, {3, 0, 0.5f}),
                       MarkerPart("LegAxis", {2, 0, 0}, {3, 0, 0}), BoxPart("HitBox", 3, {-1, -1, -5}, {1, 1, 5})}),
             Level(3000, {BoxPart("Far", 4, {-10, -1, -5}, {10, 1, 5})})});
    }
    // The element and the zone name parts of the model, and the rotation axis names the marker
    // part. No linear axis is given, which leaves that one at its default.
    static constexpr const char* kPlaneProfile =
        "[GearDown]\nMotions = Leg\n"
        "[Leg]\nElement = Leg\nRotationRange = 90\nTenths = 20\nRotationDirection = 1\nRotationAxis = LegAxis\n"
        "RotationAxisRule = 2\n"
        "[Bounding Boxes]\nZoneList = 4\nZone_4 = HitBox\n";
};

TEST_F(MotionModel, TheProfileArrangesTheArticulatedLevel) {
    WriteProfile("Plane", kPlaneProfile);
    std::unique_ptr<CMotionModel> model = Load("Plane", Plane());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(reports.Texts().empty());
    ASSERT_EQ(model->variants.size(), 1u);
    const MotionLod& near = model->variants[0].lods[0];
    // Of four parts only the wing is still fixed: the leg has become a moving part, the marker has
    // been used up for the axis and the hit box has become a zone.
    EXPECT_EQ(Names(near.fixedParts), (std::vector<std::string>{"Wing"}));
    EXPECT_EQ(Names(near.movingParts), (std::vector<std::string>{"Leg"}));
    const MotionPart& leg = *near.movingParts[0];
    EXPECT_EQ(leg.id, 50) << "the element id replaces the file's";
    // Recentred on the middle of the marker's hinge edge.
    EXPECT_EQ(leg.pivot.x, 2.5f);
    EXPECT_EQ(leg.pivot.y, 0.0f);
    // The pivot's y is 0, so the leg's lower end stays at -4.
    float lowest = 0;
    for (const auto& v : leg.meshes[0]->vertices) lowest = std::min(lowest, v.y);
    EXPECT_EQ(lowest, -4.0f);
    // Starts above every x of the leg. The leg's left side at file x 2 becomes 2 - 2.5 = -0.5
    // around the pivot.
    float leftmost = 9;
    for (const auto& v : leg.meshes[0]->vertices) leftmost = std::min(leftmost, v.x);
    EXPECT_EQ(leftmost, -0.5f);
    ASSERT_EQ(near.zones.size(), 1u);
    EXPECT_EQ(near.zones[0]->ZoneId(), 4u);
    EXPECT_EQ(near.zones[0]->BoxCount(), 1u);
    // The box of the level is the last fixed part's.
    EXPECT_EQ(near.boxMin.x, -10.0f);
    EXPECT_EQ(near.boxMax.y, 1.0f);

    // Kind 1 is GearDown. The profile has no section for kind 2, so asking for that gives null.
    const CMotionElement* gear = model->GetMotion(1);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(model->GetMotion(2), nullptr);
    // An element has one axis record for each variant, and this model has a single variant.
    const MotionAxisRecord& axes = gear->motions[0]->axisRecords[0];
    EXPECT_EQ(axes.valid, 1);
    // Rule 2 turns the marker's +x edge to -x; file x is world y.
    EXPECT_EQ(axes.rotationAxis.x, 0.0f);
    EXPECT_EQ(axes.rotationAxis.y, -1.0f);
    EXPECT_EQ(axes.rotationAxis.z, 0.0f);
    EXPECT_EQ(axes.linearAxis.y, 1.0f) << "no linear marker: the default axis";
    EXPECT_EQ(axes.pivot.x, 2.5f) << "the pivot stays in file axes";

    // A level with another switch distance is read as it stands, zones and all.
    const MotionLod& far = model->variants[0].lods[1];
    EXPECT_EQ(Names(far.fixedParts), (std::vector<std::string>{"Far"}));
    EXPECT_TRUE(far.zones.empty());
}

TEST_F(MotionModel, WithoutProfileTheArticulatedLevelKeepsItsParts) {
    // Without a profile nothing tells markers and zone parts from the others, so they stay in the
    // fixed list in file order.
    std::unique_ptr<CMotionModel> model = Load("Plane", Plane());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->motions.empty());
    EXPECT_TRUE(model->partIds.empty());
    const MotionLod& near = model->variants[0].lods[0];
    EXPECT_EQ(Names(near.fixedParts), (std::vector<std::string>{"Wing", "Leg", "LegAxis", "HitBox"}));
    EXPECT_TRUE(near.movingParts.empty());
    EXPECT_TRUE(near.zones.empty());
}

TEST_F(MotionModel, AnElementPartIsNotFoundByAZoneAndTheLastOfTwoNamesIsTaken) {
    // The leg is named both as an element and as a zone part. No axis is named here, so nothing
    // recentres the leg.
    const char* profile =
        "[GearDown]\nMotions = Leg\n[Leg]\nElement = Leg\nRotationRange = 90\n"
        "[Bounding Boxes]\nZoneList = 4, 5\nZone_4 = HitBox\nZone_5 = Leg\n";
    WriteProfile("Plane", profile);
    std::unique_ptr<CMotionModel> model = Load("Plane", Plane());
    ASSERT_NE(model, nullptr);
    const MotionLod& near = model->variants[0].lods[0];
    EXPECT_EQ(Names(near.movingParts), (std::vector<std::string>{"Leg"}));
    // Elements are arranged first: zone 5 found no part and was dropped.
    ASSERT_EQ(near.zones.size(), 1u);
    EXPECT_EQ(near.zones[0]->ZoneId(), 4u);

    // With a second "Leg" after the first, the arrangement takes the second and the zone the first.
    KitMotionModel twice = Plane();
    // The two legs differ in x: the first starts at 2, the second at -3.
    twice.variants[0].lods[0].fixedParts.push_back(BoxPart("Leg", 9, {-3, -4, -0.5f}, {-2, 0, 0.5f}));
    WriteProfile("Twice", profile);
    model = Load("Twice", twice);
    ASSERT_NE(model, nullptr);
    const MotionLod& both = model->variants[0].lods[0];
    ASSERT_EQ(both.movingParts.size(), 1u);
    // The box still has the file's -3, which shows that the second leg was taken and not moved to
    // a pivot.
    EXPECT_EQ(both.movingParts[0]->boxMin.x, -3.0f);
    EXPECT_EQ(both.zones.size(), 2u);
    // The hit box and the first leg went to the zones. The marker stays a fixed part because no
    // element in this profile names it.
    EXPECT_EQ(Names(both.fixedParts), (std::vector<std::string>{"Wing", "LegAxis"}));
}

TEST_F(MotionModel, MissingPartsAndMarkersLeaveTheAxisRecordInvalid) {
    KitMotionModel plane = Plane();
    // A marker that can be found by name but has no mesh to take an edge from.
    KitMotionPart empty;
    empty.name = "EmptyAxis";
    plane.variants[0].lods[0].fixedParts.push_back(std::move(empty));
    WriteProfile("Plane",
                 "[FlapsDown]\nMotions = Gone, NoAxis, EmptyMarker\n"
                 "[Gone]\nElement = Nothing\n"
                 "[NoAxis]\nElement = Wing\nLinearAxis = Nowhere\n"
                 "[EmptyMarker]\nElement = Leg\nRotationAxis = EmptyAxis\n");
    std::unique_ptr<CMotionModel> model = Load("Plane", plane);
    ASSERT_NE(model, nullptr);
    // Kind 3 is FlapsDown. Its three elements fail in three ways: the part is missing, the marker
    // is missing, the marker is empty.
    const CMotionElement& flaps = *model->GetMotion(3);
    for (const auto& element : flaps.motions) EXPECT_EQ(element->axisRecords[0].valid, 0) << element->name;
    // Only the empty marker is reported; a part or marker that no name matches is passed over
    // silently.
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{
                  "The motion axis marker EmptyAxis has no triangles.\n  File: Models\\Plane.mdl\r\n"}));
    // The parts found still moved.
    EXPECT_EQ(Names(model->variants[0].lods[0].movingParts), (std::vector<std::string>{"Wing", "Leg"}));
}

TEST(AxisRules, EachRuleTurnsTheKeptEdge) {
    // The hinge runs from (3, 2, 1) to (1, 4, -1): every component changes sign between the rules.
    MotionPart marker;
    KitMotionPart kit = MarkerPart("M", {3, 2, 1}, {1, 4, -1}, {0, 0, 0.2f});
    marker.meshes.push_back(fixtures::MeshOf(kit.meshes[0].mesh));
    // The edge is (-2, 2, -2), of length sqrt(12), so this factor turns the wanted edges below
    // into unit directions.
    const float k = 1.0f / std::sqrt(12.0f);
    // For this edge rules 1, 4 and 5 reverse the direction and the others keep it. Rule 9 gives
    // the same result as rule 0.
    struct Case {
        int rule;
        Vector3 want;
    } cases[] = {{0, {-2, 2, -2}}, {1, {2, -2, 2}}, {2, {-2, 2, -2}}, {3, {-2, 2, -2}},
                 {4, {2, -2, 2}},  {5, {2, -2, 2}}, {6, {-2, 2, -2}}, {9, {-2, 2, -2}}};
    for (const Case& c : cases) {
        Vector3 direction, pivot;
        ASSERT_TRUE(AxisFromMarker(marker, c.rule, direction, pivot));
        EXPECT_NEAR(direction.x, c.want.x * k, 1e-6f) << c.rule;
        EXPECT_NEAR(direction.y, c.want.y * k, 1e-6f) << c.rule;
        EXPECT_NEAR(direction.z, c.want.z * k, 1e-6f) << c.rule;
        // The pivot is the middle of the edge, (3 + 1) / 2 = 2 and so on, and no rule changes it.
        EXPECT_EQ(pivot.x, 2.0f);
        EXPECT_EQ(pivot.y, 3.0f);
        EXPECT_EQ(pivot.z, 0.0f);
    }
}

TEST(AxisRules, ALaterEdgeReplacesTheKeptOneOnlyWhenMoreThanTwiceAsLong) {
    // The first edge has length 1 and is kept until a later one is longer than 2. The edge back to
    // the origin has length 1.9 or 2.1, so the pivot is either the middle of the first edge, 0.5,
    // or of the last, 1.05.
    struct Case {
        float third;  // x of the third corner of (0,0,0), (1,0,0), (third,0,0.001)
        float pivotX;
    } cases[] = {{1.9f, 0.5f}, {2.1f, 1.05f}};
    for (const Case& c : cases) {
        MotionPart marker;
        KitMesh thin;
        // The small z keeps the three corners off one line and is too small to matter to the
        // lengths.
        for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{c.third, 0, 0.001f}})
            thin.vertices.push_back({p.x, p.y, p.z, 0, 1, 0, 0, 0});
        thin.triangles.push_back({0, 1, 2});
        marker.meshes.push_back(fixtures::MeshOf(thin));
        Vector3 direction, pivot;
        ASSERT_TRUE(AxisFromMarker(marker, 0, direction, pivot));
        EXPECT_NEAR(pivot.x, c.pivotX, 1e-4f) << c.third;
    }
    // A marker without meshes gives no axis, and the caller is told by the return value.
    MotionPart none;
    Vector3 direction, pivot;
    EXPECT_FALSE(AxisFromMarker(none, 0, direction, pivot));
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
using DamagedMotionModel = MotionModel;

TEST_F(DamagedMotionModel, BodiesAreRefusedWithoutReadingPastTheirEnd) {
    WriteProfile("Plane", kPlaneProfile);
    // The leg, its marker and the zone part, with a box tree: every kind of record once.
    KitMotionModel small =
        OneVariant({Level(0, {MarkerPart("Leg", {2, -4, 0}, {3, 0, 0}), MarkerPart("LegAxis", {2, 0, 0}, {3, 0, 0}),
                              BoxPart("HitBox", 3, {-1, -1, -5}, {1, 1, 5})})});
    small.variants[0].lods[0].boxTree = std::make_shared<KitBoxNode>();
    const std::vector<uint8_t> file = fixtures::MotionModelBytes(small);
    // The undamaged file has to load first, or the refusals in the sweep would prove nothing.
    ASSERT_NE(LoadBytes("Plane", file), nullptr);
    // The frame is the model file's reader's to sweep: the body is swept here, in memory.
    ModelWriter frame;
    std::string error;
    // Writing only the start of the file with the same materials gives its length, which is where
    // the body begins.
    ASSERT_TRUE(frame.Begin(1, 1, small.materials, error));
    // The material table lies between byte 12 and the body.
    const std::string materials(file.begin() + 12, file.begin() + std::ptrdiff_t(frame.Bytes().size()));
    const std::vector<uint8_t> body(file.begin() + std::ptrdiff_t(frame.Bytes().size()), file.end());
    fixtures::SweepDamagedCopies(body, 17, 300, [&](const std::vector<uint8_t>& bytes) {
        reports.Clear();
        // Each damaged copy gets a new model, so nothing is left over from the copy before.
        CMotionModel model("Models\\Plane.mdl");
        std::istringstream table(materials);
        // The materials must be read before the body, because a mesh whose material is not in the
        // table is refused.
        ASSERT_EQ(model.ReadMaterials(table, nullptr), 1);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        // A cut body fails silently (the file's loader reports it); any other refusal says why.
        if (!model.Load(in, nullptr) && in) {
            EXPECT_FALSE(reports.Texts().empty());
        }
    });
}

TEST_F(MotionModel, BadCountsDeepTreesAndFailedMeshesFailTheModel) {
    // A variant count far beyond the file.
    std::vector<uint8_t> bytes = fixtures::MotionModelBytes(Plane());
    ModelWriter frame;
    std::string error;
    // The frame ends where the variant count begins, so its length is the offset of the count.
    ASSERT_TRUE(frame.Begin(1, 1, {fixtures::PlainMaterial("HULL")}, error));
    const size_t countAt = frame.Bytes().size();
    std::vector<uint8_t> huge = bytes;
    // Four bytes of 0xFF read as the unsigned count 4294967295, the number in the message.
    for (int i = 0; i < 4; ++i) huge[countAt + size_t(i)] = 0xFF;
    EXPECT_EQ(LoadBytes("Huge", huge), nullptr);
    EXPECT_EQ(reports.Texts().front(),
              "Model Loading Error:\n  4294967295 variants do not fit in what is left of the file.\n  File: "
              "Models\\Huge.mdl\r\n");

    // A chain of 65 box-tree nodes.
    KitMotionModel deep = Plane();
    // The slot moves down to the child just made, on alternate sides, so the depth is counted
    // through both children. 65 nodes are one more than the limit of 64.
    std::shared_ptr<KitBoxNode>* slot = &deep.variants[0].lods[1].boxTree;
    for (int depth = 0; depth < 65; ++depth) {
        *slot = std::make_shared<KitBoxNode>();
        slot = &(*slot)->children[depth % 2];
    }
    reports.Clear();
    EXPECT_EQ(LoadBytes("Deep", fixtures::MotionModelBytes(deep, false)), nullptr);
    EXPECT_EQ(reports.Texts().front(),
              "Model Loading Error:\n  The box tree is deeper than 64.\n  File: Models\\Deep.mdl\r\n");
    // With both children gone only the root is left. The same model now loads, so it was the depth
    // that was refused.
    deep.variants[0].lods[1].boxTree->children[0].reset();
    deep.variants[0].lods[1].boxTree->children[1].reset();
    EXPECT_NE(LoadBytes("Shallow", fixtures::MotionModelBytes(deep)), nullptr);

    // A mesh whose material is not in the table.
    KitMotionModel unlit = Plane();
    unlit.variants[0].lods[0].fixedParts[0].meshes[0].material = "GLASS";
    unlit.materials.push_back(fixtures::PlainMaterial("GLASS"));
    // These bytes are taken while the table still has the material; they are loaded at the end to
    // show that its absence was the only fault.
    std::vector<uint8_t> withGlass = fixtures::MotionModelBytes(unlit);
    reports.Clear();
    // A writer made with false still writes the mesh whose material has been taken out of the
    // table.
    ModelWriter loose(false);
    unlit.materials.pop_back();
    ASSERT_TRUE(WriteMotionModel(unlit, loose, error));
    EXPECT_EQ(LoadBytes("Unlit", loose.Bytes()), nullptr);
    EXPECT_EQ(reports.Texts().front(),
              "Could not find material needed to render this model!\n  File: Models\\Unlit.mdl\r\n");
    EXPECT_NE(LoadBytes("Lit", withGlass), nullptr);

    // Points whose differences' products would overflow: far vertices of a marker, a reference
    // point that is no number.
    const auto farText = [](const char* model) {
        // Both kinds of bad point, in a mesh and in the reference point, give this same message;
        // only the model's name differs.
        return "Model Loading Error:\n  Part LegAxis has a point beyond a billion feet or no number.\n  File: "
               "Models\\" +
               std::string(model) + ".mdl\r\n";
    };
    // One value is just past the limit and positive, the other far past it and negative, so the
    // check has to look at the size without the sign.
    for (float far : {2.0e9f, -1.0e30f}) {
        KitMotionModel wide = Plane();
        wide.variants[0].lods[0].fixedParts[2].meshes[0].mesh.vertices[1].y = far;
        reports.Clear();
        EXPECT_EQ(LoadBytes("Wide", fixtures::MotionModelBytes(wide)), nullptr) << far;
        EXPECT_EQ(reports.Texts().front(), farText("Wide")) << far;
    }
    KitMotionModel lost = Plane();
    // Infinity is refused in the reference point just as a vertex that is too far out is.
    lost.variants[0].lods[0].fixedParts[2].referencePoint.z = std::numeric_limits<float>::infinity();
    reports.Clear();
    EXPECT_EQ(LoadBytes("Lost", fixtures::MotionModelBytes(lost)), nullptr);
    EXPECT_EQ(reports.Texts().front(), farText("Lost"));
}

}  // namespace
