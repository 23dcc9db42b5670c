// The ground targets: data/Targets/targets.txt becomes the target models below "Models" (each
// element a fixed part whose id is the element id, shown whole in variant 0 and as a wreck in
// variant 1, and a box of its own as its collision zone in the profile beside the model) and
// the three target databases, which place the same groups; the online arena's groups stand only in
// the online database, after the others.
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/model/motion_model_writer.h"
#include "tools/kit/profile/profile_writer.h"
#include "tools/kit/tdb/tdb_writer.h"
#include "tools/kit/terrain/theatre.h"

namespace {

// Both files get identical content, without the online arena's groups.
const char* const kDatabases[] = {"Models/SkyrendTargets.tdb", "Models/SkyrendLANTargets.tdb"};
const char* const kOnlineDatabase = "Models/SkyrendOnLineTargets.tdb";
constexpr float kFirstAreaRadius = 211200.0f;  // the mission's first area, around the main island
// An element 50 feet high leaves a wreck 10 feet high on the same footprint.
constexpr float kWreckHeight = 0.2f;           // of the whole element
constexpr float kLevelTolerance = 1.0f;        // feet an element's ground may differ from the origin's
// Added to the element's index: element 3 has part id 3 and zone part id 103. The two ranges stay
// apart as long as a model has no more than 100 elements.
constexpr int32_t kZonePartIds = 100;          // zone parts take ids apart from the elements'
constexpr float kRunwayClearance = 100.0f;     // feet from the runway's edges
constexpr int kTankSegments = 16;

// One box or tank of a model. East and north give its centre relative to the group's origin, and
// its place in the model's list becomes its id, so reordering the lines of a model renumbers its
// elements.
struct SourceElement {
    bool tank = false;
    std::string material;
    float east = 0, north = 0;
    float width = 0, depth = 0, height = 0;  // a tank: width is its diameter
    uint32_t counted = 1;
    int32_t limit = -1;
    float scale = 1;
    // Kept so that a placement error found long after parsing can still point at the source line.
    int line = 0;
};

struct SourceModel {
    std::string name;  // the mesh name
    std::vector<KitMaterial> materials;
    std::vector<SourceElement> elements;
};

struct SourceGroup {
    std::string name, model;
    int32_t id = 0;
    float north = 0, east = 0;
    int32_t type = 0, side = 0;
    bool online = false;  // only in the online database
    int line = 0;
};

struct TargetSource {
    int32_t defaultLimit = 0;
    std::vector<SourceModel> models;
    std::vector<SourceGroup> groups;
};

// Returns false in every case, so a caller can report and give up in one return statement.
bool Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "datakit: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

// Reads one statement per line and stops at the first bad one. Materials, boxes and tanks belong
// to the model named last before them. Whether a group's model exists is not checked here but in
// BuildTargets, so a group may come before its model.
bool ParseSource(const std::string& text, TargetSource& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        // Blank and comment-only lines are skipped but still counted, so line numbers in errors
        // match the file.
        if (!(in >> word)) continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        bool ok = true;
        if (word == "limit") {
            ok = bool(in >> out.defaultLimit) && out.defaultLimit >= 0;
        } else if (word == "model") {
            out.models.emplace_back();
            ok = bool(in >> out.models.back().name);
        } else if (word == "material" || word == "box" || word == "tank") {
            // The comma expression sets the error and then yields false as the return value.
            if (out.models.empty()) return error = at + word + " before any model", false;
            SourceModel& model = out.models.back();
            if (word == "material") {
                KitMaterial m;
                // Read as ints because extracting into a uint8_t would take a single character,
                // and because a value such as 300 has to be seen to be refused.
                int r = -1, g = -1, b = -1;
                ok = bool(in >> m.name >> r >> g >> b) && r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 && b < 256;
                in >> m.texturePath;
                // The texture path read just above is optional: without one it stays empty and ok
                // is not touched. The narrowing casts also run for a bad colour, but the line is
                // then rejected below before anything uses the model.
                m.diffuse = {uint8_t(r), uint8_t(g), uint8_t(b)};
                m.ambient = {uint8_t(r / 3), uint8_t(g / 3), uint8_t(b / 3)};
                m.specular = {30, 30, 30};
                model.materials.push_back(m);
            } else {
                SourceElement e;
                e.tank = word == "tank";
                e.line = number;
                ok = bool(in >> e.material >> e.east >> e.north >> e.width);
                // A tank line gives a radius where a box gives width and depth, so it has one
                // number fewer. A radius of 20 makes both width and depth 40, which lets
                // ElementBox and the placement check treat a tank like a square box.
                if (e.tank)
                    e.depth = e.width *= 2;
                else
                    ok = ok && bool(in >> e.depth);
                ok = ok && bool(in >> e.height >> e.counted >> e.limit >> e.scale) && e.width > 0 && e.depth > 0 &&
                     e.height > 0 && e.limit >= -1 && e.scale > 0;
                model.elements.push_back(e);
            }
        } else if (word == "group" || word == "online-group") {
            SourceGroup g;
            g.line = number;
            g.online = word == "online-group";
            // Keeping online groups last in the source matches the online database, where they are
            // appended after the shared ones.
            if (!g.online && !out.groups.empty() && out.groups.back().online)
                return error = at + "a group after the online groups", false;
            ok = bool(in >> g.name >> g.id >> g.model >> g.north >> g.east >> g.type >> g.side) && g.id >= 0;
            out.groups.push_back(g);
        } else {
            return error = at + "unknown statement \"" + word + "\"", false;
        }
        std::string extra;
        // Any word left over after a good read rejects the line. If the optional texture was
        // absent the stream has already failed, so this read finds nothing and the line passes.
        if (!ok || in >> extra) return error = at + "a " + word + " line that does not read", false;
    }
    return true;
}

// The element's box in model axes (x east, y up, z north) around its origin.
void ElementBox(const SourceElement& e, float heightShare, Vector3& low, Vector3& high) {
    // The height share lowers only the top: the base stays at 0 and the footprint is unchanged. An
    // element at east 10 with width 4 spans x from 8 to 12.
    low = {e.east - e.width / 2, 0, e.north - e.depth / 2};
    high = {e.east + e.width / 2, e.height * heightShare, e.north + e.depth / 2};
}

// Makes the visible mesh of an element, standing or wrecked, under the given material name. That
// name must be one of those BuildTargetModel puts in the model.
bool Shape(const SourceElement& e, const char* material, float heightShare, KitMeshRecord& out, std::string& error) {
    out.material = material;
    Vector3 low, high;
    ElementBox(e, heightShare, low, high);
    if (!e.tank) return BuildBox(low, high, out.mesh, error);
    // Cylinders run along z: build one there and stand it up, a turn that keeps the winding.
    RoundSpec spec{e.east, -e.north, e.width / 2, 0, e.height * heightShare, kTankSegments};
    if (!BuildCylinder(spec, out.mesh, error)) return false;
    // The turn maps (x, y, z) to (x, z, -y), so the cylinder's length becomes height. That is why
    // its centre was given as -north: for north 30, a point at y -30 and z 50 ends at y 50 and z
    // 30. The normals take the same turn, or the lighting would not fit the surface.
    for (platform::device3d::Vertex& v : out.mesh.vertices) {
        // Saved first because y is overwritten before z needs its old value.
        const float y = v.y, ny = v.ny;
        v.y = v.z;
        v.z = -y;
        v.ny = v.nz;
        v.nz = -ny;
    }
    return true;
}

// Wraps a single mesh as a part. The mesh is taken by value and moved in, so the caller's own copy
// stays usable.
KitMotionPart Part(const std::string& name, int32_t id, const Vector3& reference, float radius, KitMeshRecord mesh) {
    KitMotionPart part;
    part.name = name;
    part.id = id;
    part.referencePoint = reference;
    part.radius = radius;
    part.meshes.push_back(std::move(mesh));
    return part;
}

// The model, its profile, and the radius around its origin that holds every element: the
// target instance's bounding sphere, which every part carries.
bool BuildTargetModel(const SourceModel& source, KitMotionModel& model, MotionProfileSource& profile,
                      std::string& error) {
    float radius = 0;
    for (const SourceElement& e : source.elements) {
        Vector3 low, high;
        ElementBox(e, 1, low, high);
        // Distance from the origin to the farthest corner, taking the larger reach on either side
        // of each ground axis. With x from -30 to 10, z from -60 to 40 and height 20 it is the
        // root of 900 + 400 + 3600, which is 70. It is worked out before any part is made because
        // all parts carry the final value.
        radius = std::max(radius, std::hypot(std::max(-low.x, high.x), high.y, std::max(-low.z, high.z)));
    }
    model.materials = source.materials;
    KitMaterial wreck;
    wreck.name = "WRECK";
    wreck.ambient = {20, 18, 16};
    wreck.diffuse = {60, 55, 50};
    KitMaterial zone;
    zone.name = "ZONE";
    zone.diffuse = {255, 0, 255};
    // These two are added to the source's own materials under the names the wreck and zone meshes
    // refer to, so the names must stay in step with the loop below.
    model.materials.push_back(wreck);
    model.materials.push_back(zone);
    KitMotionLod whole, wrecked;
    whole.name = "Whole";
    wrecked.name = "Wreck";
    whole.radius = wrecked.radius = radius;
    for (size_t i = 0; i < source.elements.size(); ++i) {
        const SourceElement& e = source.elements[i];
        // The element's index is its id in the parts, in the profile's zones and in the database
        // elements that BuildTargets writes. All three must count the same list in the same order,
        // or a hit would be charged to another element.
        const int32_t id = int32_t(i);
        const std::string n = std::to_string(i);
        // The centre of the standing element. The wreck uses the same point although it is lower.
        const Vector3 reference{e.east, e.height / 2, e.north};
        KitMeshRecord standing, fallen, box;
        Vector3 low, high;
        ElementBox(e, 1, low, high);
        // Shapes the element standing, then wrecked, then its zone box. Tanks get a box zone too,
        // around the full diameter.
        if (!Shape(e, e.material.c_str(), 1, standing, error) || !Shape(e, "WRECK", kWreckHeight, fallen, error) ||
            !BuildBox(low, high, box.mesh, error))
            return error = "element " + n + ": " + error, false;
        box.material = "ZONE";
        // One zone part goes into both variants, so the collision box keeps its full height after
        // the element is wrecked.
        const KitMotionPart zonePart = Part("Zone" + n, kZonePartIds + id, reference, radius, box);
        whole.fixedParts.push_back(Part("Element" + n, id, reference, radius, standing));
        whole.fixedParts.push_back(zonePart);
        wrecked.fixedParts.push_back(Part("Wreck" + n, id, reference, radius, fallen));
        wrecked.fixedParts.push_back(zonePart);
        // The profile finds the zone by part name, so this string must equal the name given to the
        // zone part above.
        profile.zones.push_back({id, {"Zone" + n}});
    }
    model.variants.push_back({"Standing", 0, {whole}});
    model.variants.push_back({"Destroyed", 1, {wrecked}});
    return true;
}

// Tells whether a point lies on a runway or within the clearance around it. For a runway 8000 long
// and 150 wide, points less than 4100 along and less than 175 across from its centre count as on
// it.
bool OnRunway(const Theatre& theatre, float north, float east) {
    for (const TheatreRunway& r : theatre.runways) {
        const float heading = r.heading * float(std::numbers::pi / 180);
        const float dn = north - r.north, de = east - r.east;
        // Turns the offset into the runway's own axes, with heading measured clockwise from north.
        // At heading 90, a point 500 feet east of the centre has along 500 and across 0.
        const float along = dn * std::cos(heading) + de * std::sin(heading);
        const float across = de * std::cos(heading) - dn * std::sin(heading);
        if (std::fabs(along) < r.length / 2 + kRunwayClearance && std::fabs(across) < r.width / 2 + kRunwayClearance)
            return true;
    }
    return false;
}

// What the databases need of the ground: every element on flat land of an island (its inland,
// or an airfield clear of the runway itself), a group of every database in the mission's first
// area around the main island. The online arena's fields lie far apart; each is in reach from
// its own launch site.
bool CheckPlacement(const SourceGroup& g, const SourceModel& model, const Theatre& theatre, const TheatreGround& ground,
                    std::string& error) {
    // The first island in the theatre is the main one. LoadGround refuses a theatre without
    // islands, which makes front() valid here.
    const TheatreIsland& main = theatre.islands.front();
    if (!g.online && std::hypot(g.north - main.north, g.east - main.east) >= kFirstAreaRadius)
        return error = "group " + g.name + " lies outside the first mission area", false;
    // The ground at the group's origin is the level that all its elements are measured against.
    const float origin = ground.HeightAt(g.north, g.east);
    for (const SourceElement& e : model.elements) {
        Vector3 low, high;
        ElementBox(e, 1, low, high);
        // Tries nine points per element: its corners, the middles of its sides and its centre.
        // Ground that changes between those points goes unnoticed, which matters for very large
        // elements.
        for (float east : {low.x, e.east, high.x})
            for (float north : {low.z, e.north, high.z}) {
                // The tested point in theatre coordinates, north in n and east in w.
                const float n = g.north + north, w = g.east + east;
                const GroundKind kind = ground.KindAt(n, w);
                if ((kind != GroundKind::Jungle && kind != GroundKind::Runway) || OnRunway(theatre, n, w) ||
                    std::fabs(ground.HeightAt(n, w) - origin) > kLevelTolerance)
                    return error = "group " + g.name + ": the element of line " + std::to_string(e.line) +
                                   " does not stand on flat land clear of the runways",
                           false;
            }
    }
    return true;
}

// Builds the ground from the same two sources, in the same order, as the terrain step, so
// placement is checked against the land that step models.
bool LoadGround(const DataKitContext& context, Theatre& theatre, TheatreGround& ground) {
    std::string text, airbases, error;
    std::vector<AirbaseFileRecord> records;
    if (!context.ReadSource("Terrain/theatre.txt", text) || !context.ReadSource("Missions/airbases.txt", airbases))
        return false;
    if (!ParseTheatre(text, theatre, error) || !ParseAirbaseSource(airbases, records, error))
        return Fail("the theatre", error);
    // The runways must be in the theatre before the ground is built from it.
    AddRunways(records, theatre);
    // A theatre without islands sets no error text, hence the message chosen below.
    if (theatre.islands.empty() || !ground.Build(theatre, error))
        return Fail("the theatre", error.empty() ? "no island" : error);
    return true;
}

}  // namespace

// Parses the source, builds the ground, writes a model and profile for each source model, then
// places the groups and writes the databases. A group that fails its check stops the step after
// the models are written but before any database is.
bool BuildTargets(const DataKitContext& context) {
    const std::string where = context.Source("Targets/targets.txt");
    std::string text, error;
    TargetSource source;
    if (!context.ReadSource("Targets/targets.txt", text)) return false;
    if (!ParseSource(text, source, error)) return Fail(where, error);
    Theatre theatre;
    TheatreGround ground;
    if (!LoadGround(context, theatre, ground)) return false;

    KitTargetDatabase database;
    std::vector<KitTargetGroup> arena;
    database.defaultDamageLimit = source.defaultLimit;
    // Points into source.models, which must not grow or be reordered while the map is in use.
    std::map<std::string, const SourceModel*> models;
    for (const SourceModel& m : source.models) {
        KitMotionModel model;
        MotionProfileSource profile;
        ModelWriter writer;
        std::string profileText;
        // Cuts the mesh name at its first dot: "Depot.msh" gives "Models/Depot.mdl" and
        // "Models/Depot.MDF". Names must therefore differ before the dot, or the later model
        // overwrites the earlier.
        const std::string path = "Models/" + m.name.substr(0, m.name.find('.'));
        if (!BuildTargetModel(m, model, profile, error) || !WriteMotionModel(model, writer, error) ||
            !writer.Write(context.Out(path + ".mdl"), error) || !BuildMotionProfile(profile, profileText, error))
            return Fail(where, "model " + m.name + ": " + error);
        const std::string out = context.Out(path + ".MDF");
        if (!platform::WriteFileAtomically(out, profileText.data(), profileText.size()))
            return Fail(out, "cannot write");
        database.meshNames.push_back(m.name);
        models[m.name] = &m;
    }
    for (const SourceGroup& g : source.groups) {
        const auto model = models.find(g.model);
        if (model == models.end()) return Fail(where, "group " + g.name + " names an unknown model " + g.model);
        if (!CheckPlacement(g, *model->second, theatre, ground, error)) return Fail(where, error);
        KitTargetGroup group{g.name, g.id, g.model, g.north, g.east, g.type, g.side, {}};
        // The index written here must match the part id BuildTargetModel gave the same element.
        for (size_t i = 0; i < model->second->elements.size(); ++i) {
            const SourceElement& e = model->second->elements[i];
            group.elements.push_back({e.counted, int32_t(i), 0, 0, e.limit, {0, 0}, e.scale});
        }
        (g.online ? arena : database.groups).push_back(group);
    }
    // Copied once all groups are sorted, so the online database shares the mesh names, default
    // limit and groups. Appending the arena's groups leaves the shared ones at the same positions
    // in all three files.
    KitTargetDatabase online = database;
    online.groups.insert(online.groups.end(), arena.begin(), arena.end());
    for (const char* path : kDatabases)
        if (!WriteTargetDatabase(context.Out(path), database, error)) return Fail(path, error);
    if (!WriteTargetDatabase(context.Out(kOnlineDatabase), online, error)) return Fail(kOnlineDatabase, error);
    return true;
}
