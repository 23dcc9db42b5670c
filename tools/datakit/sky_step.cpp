// The sky model "Models\NewSky" that the environment shows: variant 0 the textured dome,
// variant 1 the cloud layer, variant 20 the dome in a plain colour. Everything lies on or above
// the model's ground plane (y = 0) around its origin: the dome's rim 100,000 ft out, beyond the
// fog's end but inside the land window and the far plane, its top above any flight.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/model/motion_model_writer.h"

namespace {

constexpr float kRim = 100000.0f;  // feet from the centre
constexpr float kTop = 60000.0f;   // feet above the ground plane
constexpr int kAround = 24, kRings = 6;
constexpr float kTextureTurns = 4.0f;  // the sky texture repeats around the dome
constexpr float kCloudSize = 6000.0f;  // a cloud patch's side, feet

// Where the cloud patches lie around the layer's origin (east, north, feet): apart, so the sky
// shows between them.
const float kClouds[][2] = {{-15000, 12000}, {9000, 19000}, {20000, -6000},
                            {-7000, -21000}, {-22000, -9000}, {4000, 4000}};

// The dome seen from inside: rings of an ellipsoid from the rim up to one point on top,
// wound clockwise seen from the centre, with inward normals.
KitMesh Dome() {
    KitMesh mesh;
    for (int ring = 0; ring < kRings; ++ring) {
        const float up = float(ring) / kRings * float(std::numbers::pi / 2);
        for (int i = 0; i <= kAround; ++i) {
            const float around = float(i) / kAround * float(2 * std::numbers::pi);
            const float x = kRim * std::cos(up) * std::sin(around), z = kRim * std::cos(up) * std::cos(around);
            const float y = kTop * std::sin(up);
            const float n = std::sqrt(x * x + y * y + z * z);
            mesh.vertices.push_back({x, y, z, -x / n, -y / n, -z / n, kTextureTurns * float(i) / kAround,
                                     1.0f - float(ring) / kRings});
        }
    }
    const uint16_t top = uint16_t(mesh.vertices.size());
    mesh.vertices.push_back({0, kTop, 0, 0, -1, 0, kTextureTurns / 2, 0});
    for (int ring = 0; ring < kRings; ++ring)
        for (int i = 0; i < kAround; ++i) {
            const uint16_t a = uint16_t(ring * (kAround + 1) + i), b = uint16_t(a + 1);
            if (ring + 1 == kRings) {
                mesh.triangles.push_back({a, top, b});
                continue;
            }
            const uint16_t c = uint16_t(a + kAround + 1), d = uint16_t(c + 1);
            mesh.triangles.push_back({a, c, b});
            mesh.triangles.push_back({b, c, d});
        }
    return mesh;
}

// Square patches on the ground plane, seen from above and from below.
KitMesh Clouds() {
    KitMesh mesh;
    for (const auto& c : kClouds) {
        const uint16_t base = uint16_t(mesh.vertices.size());
        const float h = kCloudSize / 2;
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (float ny : {1.0f, -1.0f})
            for (int k = 0; k < 4; ++k)
                mesh.vertices.push_back({c[0] + corners[k][0], 0, c[1] + corners[k][1], 0, ny, 0,
                                         float(k == 1 || k == 2), float(k >= 2)});
        mesh.triangles.push_back({base, uint16_t(base + 3), uint16_t(base + 2)});
        mesh.triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 1)});
        mesh.triangles.push_back({uint16_t(base + 4), uint16_t(base + 5), uint16_t(base + 6)});
        mesh.triangles.push_back({uint16_t(base + 4), uint16_t(base + 6), uint16_t(base + 7)});
    }
    return mesh;
}

KitMaterial Material(const char* name, uint8_t r, uint8_t g, uint8_t b, const char* texture, float translucency) {
    KitMaterial m;
    m.name = name;
    m.texturePath = texture;
    m.diffuse = {r, g, b};
    m.ambient = {r, g, b};
    m.emissive = 1.0f;  // the sky keeps its own colours whatever the light
    m.translucency = translucency;
    return m;
}

KitMotionVariant Variant(const char* name, int32_t id, const char* material, KitMesh mesh) {
    KitMotionPart part;
    part.name = name;
    part.id = 1;
    part.referencePoint = {0, kTop / 2, 0};
    part.radius = kRim;  // at least the highest eye: the dome is never culled from inside
    part.meshes.push_back({material, std::move(mesh)});
    KitMotionLod lod;
    lod.name = std::string(name) + "Lod";
    lod.radius = kRim;
    lod.fixedParts.push_back(std::move(part));
    return {name, id, {lod}};
}

}  // namespace

bool BuildSky(const DataKitContext& context) {
    KitMotionModel sky;
    sky.materials = {Material("SKY", 255, 255, 255, "TextureMaps\\sky.bmp", 0),
                     Material("CLOUD", 255, 255, 255, "TextureMaps\\clouds.bmp", 0.2f),
                     Material("PLAINSKY", 155, 179, 255, "", 0)};
    sky.variants = {Variant("Dome", 0, "SKY", Dome()), Variant("Clouds", 1, "CLOUD", Clouds()),
                    Variant("PlainDome", 20, "PLAINSKY", Dome())};
    ModelWriter writer;
    std::string error;
    if (!WriteMotionModel(sky, writer, error) || !writer.Write(context.Out("Models/NewSky.mdl"), error)) {
        std::fprintf(stderr, "datakit: Models/NewSky.mdl: %s\n", error.c_str());
        return false;
    }
    return true;
}
