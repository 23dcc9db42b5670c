#include "tools/datakit/sample_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// Textures the materials name: members of "SkyrendData\TextureMaps.hrk".
constexpr const char* kGlassTexture = "TextureMaps\\glass.bmp";
constexpr const char* kRunwayTexture = "TextureMaps\\runway.bmp";
constexpr const char* kJungleTexture = "TextureMaps\\jungle.bmp";
constexpr const char* kBlastTexture = "TextureMaps\\blast.bmp";
constexpr const char* kSmokeTexture = "TextureMaps\\smoke.bmp";
constexpr const char* kFlameTexture = "TextureMaps\\flame.bmp";

// A builder refuses only shapes with no extent; the sample's shapes all have one.
KitMesh Checked(bool built, KitMesh mesh, const std::string& error) {
    if (!built) {
        std::fprintf(stderr, "datakit: a sample shape cannot be built: %s\n", error.c_str());
        std::abort();
    }
    return mesh;
}

KitMeshRecord Box(const char* material, const Vector3& low, const Vector3& high) {
    KitMesh mesh;
    std::string error;
    bool built = BuildBox(low, high, mesh, error);
    return {material, Checked(built, std::move(mesh), error)};
}

KitMeshRecord Round(const char* material, const RoundSpec& spec, bool cone) {
    KitMesh mesh;
    std::string error;
    bool built = cone ? BuildCone(spec, mesh, error) : BuildCylinder(spec, mesh, error);
    return {material, Checked(built, std::move(mesh), error)};
}

// One triangle whose first edge is the hinge from `from` to `to`: the edge the motions turn
// about (the other two edges are shorter, so the first is kept).
KitMeshRecord Marker(const Vector3& from, const Vector3& to) {
    KitMeshRecord record{"MARKER", {}};
    const Vector3 apex{(from.x + to.x) / 2, (from.y + to.y) / 2 + 0.1f, (from.z + to.z) / 2};
    for (const Vector3& p : {from, to, apex}) record.mesh.vertices.push_back({p.x, p.y, p.z, 0, 1, 0, 0, 0});
    record.mesh.triangles.push_back({0, 1, 2});
    return record;
}

// A part of the meshes: its reference point is the middle of their box, its radius the half
// diagonal of that box.
KitMotionPart Part(const std::string& name, int32_t id, std::vector<KitMeshRecord> meshes) {
    Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const KitMeshRecord& m : meshes)
        for (const auto& v : m.mesh.vertices) {
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
    KitMotionPart part;
    part.name = name;
    part.id = id;
    part.referencePoint = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    part.radius = std::sqrt((high.x - low.x) * (high.x - low.x) + (high.y - low.y) * (high.y - low.y) +
                            (high.z - low.z) * (high.z - low.z)) /
                  2;
    part.meshes = std::move(meshes);
    return part;
}

KitMaterial Colour(const char* name, uint8_t r, uint8_t g, uint8_t b, const char* texture = "", float translucency = 0,
                   float emissive = 0) {
    KitMaterial m;
    m.name = name;
    m.texturePath = texture;
    m.ambient = {uint8_t(r / 3), uint8_t(g / 3), uint8_t(b / 3)};
    m.diffuse = {r, g, b};
    m.specular = {40, 40, 40};
    m.emissive = emissive;
    m.translucency = translucency;
    return m;
}

KitMotionLod Lod(uint32_t distance, float radius, std::vector<KitMotionPart> parts) {
    KitMotionLod lod;
    lod.name = "Lod" + std::to_string(distance);
    lod.switchDistance = distance;
    lod.radius = radius;
    lod.fixedParts = std::move(parts);
    return lod;
}

KitMotionVariant Variant(int32_t id, std::vector<KitMotionLod> lods) {
    KitMotionVariant v;
    v.name = "Variant" + std::to_string(id);
    v.id = id;
    v.lods = std::move(lods);
    return v;
}

float HalfDiagonal(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z) / 2; }

ProfileElement Turning(const std::string& section, const std::string& part, const std::string& marker, int range,
                       int tenths, int direction, bool startsAsModelled) {
    ProfileElement e;
    e.section = section;
    e.part = part;
    e.rotationRange = range;
    e.tenths = tenths;
    e.rotationDirection = direction;
    e.rotationAxis = marker;
    e.rotationAxisRule = 1;  // every hinge of the sample turns about +x (file), world east
    e.inStartingPosition = startsAsModelled;
    return e;
}

// An aircraft of the given length and span (feet): a lofted fuselage, wings, a tail and a glass
// canopy, three gear legs modelled down and two flaps modelled up, each hinged on a marker,
// and two collision zones (the fuselage and the wings). The profile lowers and raises the gear
// (90 degrees in 2 s) and the flaps (30 degrees in 1 s).
SampleModel Aircraft(const char* path, float length, float span, uint8_t r, uint8_t g, uint8_t b) {
    const float half = length / 2, radius = length * 0.06f, wingEdge = length * 0.1f;
    const float gearX = span * 0.15f, noseZ = length * 0.3f, legLength = 4.0f;
    std::vector<LoftSection> sections = {{-half, 0, 0, 0, 0},
                                         {-half * 0.5f, 0, 0, radius * 0.7f, radius * 0.7f},
                                         {half * 0.5f, 0, 0, radius, radius},
                                         {half, 0, 0, 0, 0}};
    KitMesh fuselage;
    std::string error;
    bool built = BuildLoftedFuselage(sections, 10, fuselage, error);
    KitMeshRecord body{"BODY", Checked(built, std::move(fuselage), error)};
    KitMotionPart fuselagePart = Part("Fuselage", 1, {body});
    KitMotionPart wings = Part("Wings", 2, {Box("BODY", {-span / 2, -0.3f, -wingEdge}, {span / 2, 0.3f, wingEdge})});
    KitMotionPart tail = Part("Tail", 3,
                              {Box("BODY", {-0.2f, 0, -half}, {0.2f, length * 0.15f, -half + length * 0.12f}),
                               Box("BODY", {-span * 0.2f, -0.2f, -half}, {span * 0.2f, 0.2f, -half + length * 0.1f})});
    KitMotionPart canopy = Part(
        "Canopy", 4,
        {Box("GLASS", {-radius * 0.6f, radius * 0.6f, length * 0.15f}, {radius * 0.6f, radius * 1.4f, length * 0.3f})});

    std::vector<KitMotionPart> near = {fuselagePart, wings, tail, canopy};
    auto leg = [&](const char* name, float x, float top, float z) {
        near.push_back(Part(name, 5, {Box("DARK", {x - 0.3f, top - legLength, z - 0.3f}, {x + 0.3f, top, z + 0.3f})}));
        near.push_back(Part(std::string(name) + "Axis", 6, {Marker({x - 0.5f, top, z}, {x + 0.5f, top, z})}));
    };
    leg("NoseGear", 0, -radius, noseZ);
    leg("LeftGear", -gearX, -0.3f, 0);
    leg("RightGear", gearX, -0.3f, 0);
    auto flap = [&](const char* name, float from, float to) {
        near.push_back(Part(name, 7, {Box("DARK", {from, -0.15f, -wingEdge - 1.5f}, {to, 0.15f, -wingEdge})}));
        near.push_back(Part(std::string(name) + "Axis", 8, {Marker({from, 0, -wingEdge}, {to, 0, -wingEdge})}));
    };
    flap("LeftFlap", -span * 0.45f, -span * 0.1f);
    flap("RightFlap", span * 0.1f, span * 0.45f);
    near.push_back(Part("ZoneFuselage", 9, {Box("MARKER", {-radius, -radius, -half}, {radius, radius, half})}));
    near.push_back(Part("ZoneWings", 10, {Box("MARKER", {-span / 2, -0.3f, -wingEdge}, {span / 2, 0.3f, wingEdge})}));

    const float extent = HalfDiagonal(span, length * 0.3f, length);
    SampleModel s;
    s.path = path;
    s.model.materials = {Colour("BODY", r, g, b), Colour("DARK", 50, 50, 55),
                         Colour("GLASS", 200, 220, 240, kGlassTexture), Colour("MARKER", 255, 0, 255)};
    s.model.variants.push_back(Variant(0, {Lod(0, extent, near), Lod(4000, extent, {fuselagePart, wings, tail})}));
    s.hasProfile = true;
    MotionProfileSource& p = s.profile;
    p.motions = {{1, {"NoseGearDown", "LeftGearDown", "RightGearDown"}},
                 {2, {"NoseGearUp", "LeftGearUp", "RightGearUp"}},
                 {3, {"LeftFlapDown", "RightFlapDown"}},
                 {4, {"LeftFlapUp", "RightFlapUp"}}};
    for (const char* part : kSampleGearParts) {
        // Modelled down: GearDown first sets the leg up, GearUp starts from the model.
        p.elements.push_back(Turning(std::string(part) + "Down", part, std::string(part) + "Axis", 90, 20, 1, false));
        p.elements.push_back(Turning(std::string(part) + "Up", part, std::string(part) + "Axis", 90, 20, -1, true));
    }
    for (const char* part : kSampleFlapParts) {
        p.elements.push_back(Turning(std::string(part) + "Down", part, std::string(part) + "Axis", 30, 10, 1, true));
        p.elements.push_back(Turning(std::string(part) + "Up", part, std::string(part) + "Axis", 30, 10, -1, false));
    }
    p.zones = {{1, {"ZoneFuselage"}}, {2, {"ZoneWings"}}};
    return s;
}

// A ship: a hull whose waterline lies `waterline` feet below the model origin, a superstructure,
// and the hull's collision zone. Boats have a wreck (variant 1): the hull only, sunk to the deck.
SampleModel Ship(const char* path, float length, float beam, float waterline, float draft, bool wreck, uint8_t r,
                 uint8_t g, uint8_t b, bool deckTexture) {
    const float bottom = -waterline - draft;
    KitMotionPart hull = Part("Hull", 1, {Box("HULL", {-beam / 2, bottom, -length / 2}, {beam / 2, 0, length / 2})});
    KitMotionPart deck =
        Part("Deck", 2, {Box("DECK", {-beam * 0.55f, 0, -length / 2}, {beam * 0.55f, 1.5f, length / 2})});
    KitMotionPart island = Part(
        "Island", 3, {Box("HULL", {beam * 0.3f, 1.5f, -length * 0.08f}, {beam * 0.5f, beam * 0.4f, length * 0.08f})});
    KitMotionPart zone =
        Part("ZoneHull", 4, {Box("HULL", {-beam * 0.55f, bottom, -length / 2}, {beam * 0.55f, 1.5f, length / 2})});
    const float extent = HalfDiagonal(beam * 1.1f, beam * 0.4f - bottom, length);
    SampleModel s;
    s.path = path;
    s.model.materials = {Colour("HULL", r, g, b), Colour("DECK", 120, 120, 115, deckTexture ? kRunwayTexture : "")};
    s.model.variants.push_back(
        Variant(0, {Lod(0, extent, {hull, deck, island, zone}), Lod(8000, extent, {hull, deck})}));
    if (wreck) {
        KitMotionPart sunk =
            Part("Hull", 1, {Box("HULL", {-beam / 2, bottom, -length / 2}, {beam / 2, -waterline, length / 2})});
        s.model.variants.push_back(Variant(1, {Lod(0, extent, {sunk, zone})}));
    }
    s.hasProfile = true;
    s.profile.zones = {{1, {"ZoneHull"}}};
    return s;
}

// A model of one shape in every listed variant, its size stepping up through each range of
// variant numbers (the frames of an animation grow).
struct VariantRange {
    int32_t first, last;
};
SampleModel Effect(const char* path, std::vector<VariantRange> ranges, KitMaterial material, float size, float growth,
                   bool cone) {
    SampleModel s;
    s.path = path;
    s.model.materials = {material};
    for (const VariantRange& range : ranges) {
        for (int32_t id = range.first; id <= range.last; ++id) {
            const float edge = size * (1 + growth * float(id - range.first));
            KitMeshRecord mesh =
                cone ? Round(material.name.c_str(), {0, 0, edge / 4, -edge / 2, edge / 2, 8}, true)
                     : Box(material.name.c_str(), {-edge / 2, -edge / 2, -edge / 2}, {edge / 2, edge / 2, edge / 2});
            s.model.variants.push_back(
                Variant(id, {Lod(0, HalfDiagonal(edge, edge, edge), {Part("Shape", 1, {mesh})})}));
        }
    }
    return s;
}

// A square of `edge` feet across the file's x-y plane, seen from both sides: the explosion and
// smoke objects turn their forward axis (the file's z) from the camera to themselves, so the
// square faces the camera. With `crossed` a second square stands across it, for flames that
// keep their aircraft's axes.
KitMeshRecord Billboard(const char* material, float edge, bool crossed) {
    KitMeshRecord record{material, {}};
    const float h = edge / 2;
    auto square = [&](bool alongZ) {
        for (float facing : {-1.0f, 1.0f}) {
            const auto base = uint16_t(record.mesh.vertices.size());
            for (const auto& [a, b] : {std::pair{-h, -h}, std::pair{h, -h}, std::pair{h, h}, std::pair{-h, h}}) {
                const float u = (a + h) / edge, v = (h - b) / edge;
                record.mesh.vertices.push_back(alongZ
                                                   ? platform::device3d::Vertex{0, b, a * facing, facing, 0, 0, u, v}
                                                   : platform::device3d::Vertex{a * -facing, b, 0, 0, 0, facing, u, v});
            }
            record.mesh.triangles.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
            record.mesh.triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 3)});
        }
    };
    square(false);
    if (crossed) square(true);
    return record;
}

// The frames of an animation as billboards of the material, growing through each range.
struct BillboardRange {
    int32_t first, last;
    const char* material;
    float size, growth;  // feet across at the first frame, and the growth per frame
};
void AddBillboards(SampleModel& s, const std::vector<BillboardRange>& ranges, bool crossed) {
    for (const BillboardRange& range : ranges)
        for (int32_t id = range.first; id <= range.last; ++id) {
            const float edge = range.size * (1 + range.growth * float(id - range.first));
            s.model.variants.push_back(Variant(
                id,
                {Lod(0, HalfDiagonal(edge, edge, 0), {Part("Shape", 1, {Billboard(range.material, edge, crossed)})})}));
        }
}

// A flat dark patch a variant per visual type, sized as the vehicles are.
SampleModel Shadows() {
    SampleModel s;
    s.path = "Models\\shadows";
    s.model.materials = {Colour("SHADOW", 20, 20, 20, "", 0.5f)};
    for (int32_t type = 0; type <= 33; ++type) {
        const float size = type == 8 || type == 16 ? 900.0f : type >= 26 ? 200.0f : 40.0f;
        KitMesh grid;
        std::string error;
        bool built = BuildFlatGrid(size, size, 1, 1, 0.1f, grid, error);
        KitMeshRecord mesh{"SHADOW", Checked(built, std::move(grid), error)};
        for (auto& v : mesh.mesh.vertices) {
            v.x -= size / 2;
            v.z -= size / 2;
        }
        s.model.variants.push_back(
            Variant(type, {Lod(0, HalfDiagonal(size, 0.1f, size), {Part("Shadow", 1, {mesh})})}));
    }
    return s;
}

// A vehicle's path, its length and its span or beam (feet) and its colour.
struct Vehicle {
    const char* path;
    float length, width;
    uint8_t r, g, b;
};

}  // namespace

std::vector<SampleModel> SampleModels() {
    std::vector<SampleModel> models;
    const Vehicle planes[] = {
        {"Models\\VorurOdod Beginner", 40, 36, 150, 160, 170},
        {"Models\\VorurOdod Intermediate", 40, 36, 140, 150, 165},
        {"Models\\VorurOdod Advanced", 42, 38, 130, 140, 160},
        {"Models\\RideZire Beginner", 45, 32, 170, 165, 140},
        {"Models\\RideZire Intermediate", 45, 32, 160, 155, 130},
        {"Models\\RideZire Advanced", 47, 33, 150, 145, 120},
        {"Models\\Vurera Vode", 55, 50, 120, 130, 110},
        {"Models\\Dedoz Ove", 50, 44, 110, 125, 140},
        {"Models\\f86", 37, 37, 190, 190, 195},
        {"Models\\Daruzi", 38, 34, 160, 60, 50},
        {"Models\\Dozize", 40, 30, 150, 70, 40},
        {"Models\\Didur Eziri", 44, 36, 140, 80, 60},
        {"Models\\Duridev", 52, 46, 130, 60, 70},
        {"Models\\Zuzuvarir", 36, 30, 170, 90, 50},
        {"Models\\Dedudiz", 48, 40, 120, 50, 50},
        {"Models\\VEro", 42, 34, 90, 120, 90},
        {"Models\\Jackel", 39, 33, 100, 110, 80},
        {"Models\\Lance", 46, 36, 110, 100, 100},
        {"Models\\Panther", 44, 38, 90, 100, 110},
        {"Models\\Leopard", 43, 37, 120, 110, 70},
        {"Models\\JackKnife", 41, 35, 100, 100, 120},
    };
    for (const Vehicle& p : planes) models.push_back(Aircraft(p.path, p.length, p.width, p.r, p.g, p.b));

    models.push_back(Ship("Models\\USA Carrier", 900, 120, 50, 30, false, 110, 115, 120, true));
    models.push_back(Ship("Models\\Daduz Carrier", 850, 115, 50, 30, false, 115, 100, 95, true));
    const Vehicle boats[] = {
        {"Models\\USA Attack Ship", 300, 40, 100, 110, 120}, {"Models\\USA Cargo Ship", 400, 60, 90, 95, 100},
        {"Models\\USA PT Boat", 80, 20, 110, 120, 110},      {"Models\\Daduz Attack Ship", 310, 42, 120, 100, 90},
        {"Models\\Daduz Cargo Ship", 380, 58, 110, 95, 85},  {"Models\\Daduz PT Boat", 75, 18, 120, 110, 90},
        {"Models\\Daduz Hovertank", 40, 20, 90, 100, 60},
    };
    for (const Vehicle& b : boats)
        models.push_back(Ship(b.path, b.length, b.width, b.width * 0.1f, b.width * 0.15f, true, b.r, b.g, b.b, false));

    SampleModel tool = Effect("Models\\Tool", {{0, 0}}, Colour("TOOL", 250, 200, 0), 6, 0, true);
    models.push_back(std::move(tool));
    SampleModel box =
        Effect("Models\\StationaryBox", {{0, 0}}, Colour("CRATE", 140, 120, 80, kJungleTexture), 20, 0, false);
    models.push_back(std::move(box));

    // The munitions in flight (kinds 1 to 11, and 45 for the missile) and the frames of their
    // explosions, as the explosion object shows them.
    SampleModel ordnance =
        Effect("Models\\Ordnance", {{1, 11}}, Colour("SHELL", 220, 200, 120, "", 0, 0.5f), 1, 0.3f, true);
    SampleModel missile =
        Effect("Models\\Ordnance", {{45, 45}}, Colour("SHELL", 220, 200, 120, "", 0, 0.5f), 8, 0, true);
    for (KitMotionVariant& v : missile.model.variants) ordnance.model.variants.push_back(std::move(v));
    // Dust and spray where rounds strike the ground; strikes on aircraft and targets, then
    // the larger secondary, final and flak explosions.
    ordnance.model.materials.push_back(Colour("DUST", 255, 255, 255, kSmokeTexture, 0, 0.3f));
    ordnance.model.materials.push_back(Colour("BLAST", 255, 255, 255, kBlastTexture, 0, 1));
    AddBillboards(ordnance,
                  {{20, 28, "DUST", 6, 0.2f},
                   {30, 44, "BLAST", 12, 0.15f},
                   {50, 56, "BLAST", 4, 0.2f},
                   {60, 65, "BLAST", 5, 0.2f},
                   {70, 74, "BLAST", 18, 0.25f},
                   {80, 90, "BLAST", 16, 0.12f},
                   {100, 109, "BLAST", 16, 0.12f},
                   {120, 135, "BLAST", 30, 0.1f},
                   {140, 155, "BLAST", 30, 0.1f},
                   {160, 175, "BLAST", 34, 0.1f},
                   {180, 195, "BLAST", 25, 0.1f},
                   {200, 215, "BLAST", 25, 0.1f},
                   {220, 223, "BLAST", 30, 0.2f}},
                  false);
    models.push_back(std::move(ordnance));

    models.push_back(
        Effect("Models\\ExternalStores", {{1, 7}, {30, 36}}, Colour("STORE", 170, 170, 160), 1.2f, 0.1f, false));
    SampleModel smoke;
    smoke.path = "Models\\smoke";
    smoke.model.materials = {Colour("SMOKE", 255, 255, 255, kSmokeTexture, 0.3f)};
    AddBillboards(smoke, {{24, 55, "SMOKE", 20, 0.1f}, {100, 123, "SMOKE", 10, 0.15f}}, false);
    models.push_back(std::move(smoke));
    models.push_back(Shadows());
    SampleModel fire;
    fire.path = "Models\\ACFire";
    fire.model.materials = {Colour("FLAME", 255, 255, 255, kFlameTexture, 0.2f, 1)};
    AddBillboards(fire, {{0, 2, "FLAME", 8, 0.2f}}, true);
    models.push_back(std::move(fire));
    return models;
}
