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

// Model files measure in feet from the model's origin. A coordinate beyond this, or no number at
// all, is damage: the kinds that build axes, box faces or ground planes from products of
// differences of coordinates refuse it before those overflow.
inline constexpr float kFarthestModelCoordinate = 1.0e9f;
// True for a finite v no farther than kFarthestModelCoordinate from 0.
bool WithinModelReach(float v);

// Reads a mesh record and finds its material in the model's list. 1, or 0 after a report; a record
// that ends at one of its fields fails without one (the file's loader reports it).
int ReadModelMesh(CModelMesh* mesh, std::istream& in, const PtrList<CMaterial>& materials);
