#pragma once
// The mesh record that the model kinds share: a material name, untransformed vertices and
// indexed triangles.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "app/kernel/pointer_list.h"
#include "platform/device3d/types.h"

class CMaterial;

class CModelMesh {
public:
    CModelMesh() = default;
    CModelMesh(const CModelMesh&) = delete;
    CModelMesh& operator=(const CModelMesh&) = delete;

    std::string name;  // the material's name, upper case
    uint32_t triangleCount = 0;
    std::vector<uint16_t> triangles;  // three vertex indices a triangle, each below vertexCount
    uint32_t vertexCount = 0;
    std::vector<platform::device3d::Vertex> vertices;
    CMaterial* material = nullptr;  // the model's, not owned
};

// Reads a mesh record and finds its material in the model's list. 1, or 0 after a report; a record
// that ends at one of its fields fails without one (the file's loader reports it).
int ReadModelMesh(CModelMesh* mesh, std::istream& in, const PtrList<CMaterial>& materials);

// Whether the vertex's position and texture coordinates are numbers no model reaches beyond (ten
// million feet or repeats); the model kinds refuse a mesh with others, which only a damaged file
// gives and whose products in the hit, axis and plane tests would overflow.
bool VertexWithinReach(const platform::device3d::Vertex& v);
