/*
 * Builds a model file in memory and puts it on disk in one go. Begin writes the frame and
 * remembers the material names; Mesh and Hat look their materials up in that list, so with
 * checking on they refuse everything until Begin has run. String, Mesh and Hat append to the same
 * bytes in call order, as does whatever the kind's writer puts through Body(). Checks look at a
 * whole record before its first byte goes out, and the Put functions behind them check nothing.
 */
#include "tools/kit/model/model_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/base/atomic_file.h"

namespace {

// Counted without the terminator, so the longest string takes 256 bytes in the file.
constexpr size_t kMaxStringLength = 255;
// The highest index is 65535, so a mesh of exactly 65536 vertices still passes.
constexpr size_t kMaxVertices = 65536;  // what 16-bit indices reach
constexpr float kTileSide = 26400.0f;   // feet
constexpr uint32_t kTileCells = 64;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using kit::Refuse;
using kit::UpperName;

}  // namespace

// Returns false so that a caller can set the reason and leave in one statement. Text already in
// `error` is replaced.
bool kit::Refuse(std::string& error, const std::string& why) {
    error = why;
    return false;
}

std::string kit::UpperName(std::string text) {
    // The cast matters: std::toupper is undefined for a negative value, which a plain char above
    // 127 can be.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ModelWriter::CheckName(const std::string& text, const char* what, std::string& error) const {
    if (text.size() > kMaxStringLength)
        return Refuse(error, std::string(what) + " \"" + text.substr(0, 40) + "...\" is longer than 255 characters");
    // A reader stops at the first NUL, so the characters after it would be taken for the next
    // field and everything behind would shift.
    if (text.find('\0') != std::string::npos) return Refuse(error, std::string(what) + " holds a NUL");
    return true;
}

// The table holds upper-case names, so "Skin" finds "SKIN". The search also fails while the table
// is empty.
bool ModelWriter::CheckMaterial(const std::string& name, std::string& error) const {
    if (!CheckName(name, "material name", error)) return false;
    if (std::find(materialNames_.begin(), materialNames_.end(), UpperName(name)) == materialNames_.end())
        return Refuse(error, "material \"" + name + "\" is not in the model's table");
    return true;
}

// The vertex count is checked before the faces, whose indices are then held against it. With 4
// vertices, index 3 passes and index 4 is refused as "uses vertex 4 of 4".
bool ModelWriter::CheckMesh(const KitMeshRecord& record, std::string& error) const {
    if (!CheckMaterial(record.material, error)) return false;
    const KitMesh& m = record.mesh;
    const std::string which = "mesh \"" + record.material + "\"";
    if (m.vertices.empty() || m.triangles.empty()) return Refuse(error, which + " needs vertices and faces");
    if (m.vertices.size() > kMaxVertices) return Refuse(error, which + " has more vertices than 16-bit indices reach");
    for (const auto& v : m.vertices) {
        const float fields[8] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv};
        if (!std::all_of(fields, fields + 8, [](float f) { return std::isfinite(f); }))
            return Refuse(error, which + " has a vertex that is not finite");
    }
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        for (uint16_t i : m.triangles[t]) {
            if (i >= m.vertices.size())
                return Refuse(error, which + ": face " + std::to_string(t) + " uses vertex " + std::to_string(i) +
                                         " of " + std::to_string(m.vertices.size()));
        }
    }
    return true;
}

// The mesh brings its own material, so three names are looked up in all. CheckMesh also settles
// that the vertices are finite before the tile test below reads them.
bool ModelWriter::CheckHat(const KitHatRecord& record, std::string& error) const {
    if (!CheckMaterial(record.texturedMaterial, error) || !CheckMaterial(record.flatMaterial, error) ||
        !CheckMesh(record.mesh, error))
        return false;
    // The file holds one polygon count, taken from the cells. Vector lists of another length would
    // make a reader take every later field from the wrong place.
    const size_t polygons = record.cells.size();
    if (record.firstVectors.size() != polygons || record.secondVectors.size() != polygons)
        return Refuse(error, "a HAT record needs two vectors and a cell for each polygon");
    // Polygon i is triangle i, so each polygon needs its triangle, while triangles may go without
    // one: 8 polygons over 10 triangles pass, 12 do not.
    if (polygons > record.mesh.mesh.triangles.size()) return Refuse(error, "a HAT record has more polygons than faces");
    for (size_t i = 0; i < polygons; ++i) {
        if (!Finite(record.firstVectors[i]) || !Finite(record.secondVectors[i]))
            return Refuse(error, "HAT polygon " + std::to_string(i) + " has a vector that is not finite");
    }
    std::map<uint32_t, int> perCell;
    for (size_t i = 0; i < polygons; ++i) {
        const uint32_t cell = record.cells[i];
        if (cell >= kTileCells)
            return Refuse(error, "HAT polygon " + std::to_string(i) + " has cell " + std::to_string(cell));
        // The count is raised before the test, so for cells 5, 5, 5 the third polygon makes it 3
        // and is refused.
        if (++perCell[cell] > 2) return Refuse(error, "cell " + std::to_string(cell) + " holds more than two polygons");
    }
    for (const auto& v : record.mesh.mesh.vertices) {
        // Both edges belong to the tile: 0 and 26400 pass. The height y is not limited.
        if (!(v.x >= 0 && v.x <= kTileSide && v.z >= 0 && v.z <= kTileSide))
            return Refuse(error, "a HAT vertex lies outside the tile (0 to 26400 ft in x and z)");
    }
    return true;
}

// Writes the text by its size and then the terminator, so with checking off a NUL inside the text
// goes out too.
void ModelWriter::PutString(const std::string& text) { out_.Bytes(text.data(), text.size()).U8(0); }

void ModelWriter::PutMesh(const KitMeshRecord& record) {
    PutString(record.material);
    out_.U32(uint32_t(record.mesh.vertices.size()));
    for (const auto& v : record.mesh.vertices)
        out_.F32(v.x).F32(v.y).F32(v.z).F32(v.nx).F32(v.ny).F32(v.nz).F32(v.tu).F32(v.tv);
    out_.U32(uint32_t(record.mesh.triangles.size()));
    for (const auto& t : record.mesh.triangles) out_.U16(t[0]).U16(t[1]).U16(t[2]);
}

bool ModelWriter::Begin(uint32_t version, uint32_t kind, const std::vector<KitMaterial>& materials,
                        std::string& error) {
    // Holds with checking off as well, and makes a second Begin fail: one writer makes one file.
    if (!bytes_.empty()) return Refuse(error, "the frame must come first");
    // All materials are checked before the magic is written, so after a refusal here the bytes are
    // still empty and Begin can be called again.
    if (checking_) {
        for (const KitMaterial& m : materials) {
            if (!CheckName(m.name, "material name", error) || !CheckName(m.texturePath, "texture path", error))
                return false;
            if (!std::isfinite(m.emissive) || !std::isfinite(m.translucency))
                return Refuse(error, "material \"" + m.name + "\" has a factor that is not finite");
        }
    }
    PutString("MDL");
    out_.U32(version).U32(kind).U32(uint32_t(materials.size()));
    for (const KitMaterial& m : materials) {
        PutString(m.name);
        // The flag tells a reader whether a path follows. With 0 nothing stands in its place, not
        // even a terminator.
        out_.U32(m.texturePath.empty() ? 0 : 1);
        if (!m.texturePath.empty()) PutString(m.texturePath);
        out_.Bytes(m.ambient.data(), 3).Bytes(m.diffuse.data(), 3).Bytes(m.specular.data(), 3);
        out_.F32(m.emissive).F32(m.translucency);
        // A name given twice is listed twice, which does no harm, as the lookup only asks whether
        // it is there.
        materialNames_.push_back(UpperName(m.name));
    }
    return true;
}

bool ModelWriter::String(const std::string& text, std::string& error) {
    if (checking_ && !CheckName(text, "string", error)) return false;
    PutString(text);
    return true;
}

bool ModelWriter::Mesh(const KitMeshRecord& record, std::string& error) {
    if (checking_ && !CheckMesh(record, error)) return false;
    PutMesh(record);
    return true;
}

bool ModelWriter::Hat(const KitHatRecord& record, std::string& error) {
    if (checking_ && !CheckHat(record, error)) return false;
    PutString(record.texturedMaterial);
    PutString(record.flatMaterial);
    PutMesh(record.mesh);
    // This count serves all three lists below: first every first vector, then every second one,
    // then the cells, not grouped by polygon.
    out_.U32(uint32_t(record.cells.size()));
    for (const Vector3& v : record.firstVectors) out_.F32(v.x).F32(v.y).F32(v.z);
    for (const Vector3& v : record.secondVectors) out_.F32(v.x).F32(v.y).F32(v.z);
    for (uint32_t cell : record.cells) out_.U32(cell);
    return true;
}

bool ModelWriter::Write(const std::string& path, std::string& error) const {
    const std::filesystem::path p(path);
    // With an error code the call does not throw. Its result is not looked at; success is judged
    // by the file write alone.
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!platform::WriteFileAtomically(path, bytes_.data(), bytes_.size()))
        return Refuse(error, "cannot write " + path);
    return true;
}
