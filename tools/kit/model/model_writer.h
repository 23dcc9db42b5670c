#pragma once
// Model files (".mdl"), little-endian: the string "MDL" with its terminator, the version, the
// kind, the material table, then the kind's body, which the kind's own writer puts through
// Body() with the mesh and HAT records it holds. Strings end in a NUL and hold at most 255
// characters; names are compared as the game compares them, in upper case.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "tools/kit/byte_writer.h"
#include "tools/kit/model/mesh_builders.h"

namespace kit {

// A writer's or builder's refusal: false, with `why` in `error`.
bool Refuse(std::string& error, const std::string& why);
// A name as the game keeps and compares it: upper case.
std::string UpperName(std::string text);

}  // namespace kit

struct KitMaterial {
    std::string name;
    std::string texturePath;           // empty: no texture; the game names the texture by the part after the last '\'
    std::array<uint8_t, 3> ambient{};  // red, green, blue
    std::array<uint8_t, 3> diffuse{};
    std::array<uint8_t, 3> specular{};
    float emissive = 0;      // emissive colour = diffuse colour x this
    float translucency = 0;  // above 0: drawn blended
};

struct KitMeshRecord {
    std::string material;
    KitMesh mesh;
};

// One polygon mesh of a land tile: polygon i is triangle i, with two vectors (the second its
// normal) and the index of its cell among the tile's 8 x 8.
struct KitHatRecord {
    std::string texturedMaterial;
    std::string flatMaterial;
    KitMeshRecord mesh;
    std::vector<Vector3> firstVectors;
    std::vector<Vector3> secondVectors;
    std::vector<uint32_t> cells;
};

class ModelWriter {
public:
    // A checking writer refuses (false, with `error`, nothing written) a record that the game
    // would refuse or misread. Tests make broken files with checking off: then every record is
    // written as its fields stand, its counts taken from its lists.
    explicit ModelWriter(bool checking = true) : checking_(checking) {}
    ModelWriter(const ModelWriter&) = delete;
    ModelWriter& operator=(const ModelWriter&) = delete;

    // The frame: magic, version, kind and material table. A table may name a material twice
    // (the game keeps the first).
    bool Begin(uint32_t version, uint32_t kind, const std::vector<KitMaterial>& materials, std::string& error);
    // The kind's body fields go through these.
    kit::ByteWriter& Body() { return out_; }
    bool String(const std::string& text, std::string& error);
    // A mesh record, whose material must be in the table.
    bool Mesh(const KitMeshRecord& record, std::string& error);
    // A HAT record: both materials in the table, one polygon a triangle at most, cells 0 to 63
    // with at most two polygons of the record each, vertices within the tile (0 to 26400 in x
    // and z). Cells shared with the tile's other records are the tile writer's to check.
    bool Hat(const KitHatRecord& record, std::string& error);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Writes the bytes through an atomic file, making the folders.
    bool Write(const std::string& path, std::string& error) const;

private:
    bool CheckName(const std::string& text, const char* what, std::string& error) const;
    bool CheckMaterial(const std::string& name, std::string& error) const;
    bool CheckMesh(const KitMeshRecord& record, std::string& error) const;
    bool CheckHat(const KitHatRecord& record, std::string& error) const;
    void PutString(const std::string& text);
    void PutMesh(const KitMeshRecord& record);

    bool checking_;
    std::vector<uint8_t> bytes_;
    kit::ByteWriter out_{bytes_};
    std::vector<std::string> materialNames_;  // upper case
};
