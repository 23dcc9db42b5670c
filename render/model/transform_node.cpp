/*
 * Keeps the parent/child links of the visual instances and works out where each one stands in the
 * world. Setters store the local placement and raise dirty flags; the world queries climb to the
 * parent, recompute what is flagged and in turn flag the matrix. NodeBuildMatrix comes last and
 * reads the cached values directly, so the position and axes queries must run before it.
 */
#include "render/model/transform_node.h"

#include <algorithm>
#include <cmath>

namespace {

// v.x f + v.y r + v.z d: a vector given in a frame, in the frame's own parent's axes.
Vector3 AlongAxes(const Vector3& v, const Vector3& f, const Vector3& r, const Vector3& d) {
    // With f = (0, 1, 0), r = (-1, 0, 0) and d = (0, 0, 1), the vector (10, 5, 0) becomes (-5, 10,
    // 0).
    return {v.x * f.x + v.y * r.x + v.z * d.x, v.x * f.y + v.y * r.y + v.z * d.y, v.x * f.z + v.y * r.z + v.z * d.z};
}

// Exact, with no tolerance: the smallest change counts as a change.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The node's local placement taken through its parent's world frame, from `origin`.
Vector3 ThroughParent(CTransformNode* node, const Vector3& origin) {
    Vector3 f, r, d, out;
    NodeGetWorldAxes(node->parent, f, r, d);
    return VecAdd(out, origin, AlongAxes(node->localPosition, f, r, d));
}

// The member pointer picks which flag to raise, so one loop serves both position and axes.
void MarkWithChildren(CTransformNode* node, uint32_t CTransformNode::*flag) {
    node->*flag = 1;
    for (CTransformNode* child : node->children) child->*flag = 1;
}

}  // namespace

// Each detach takes the front child out of the list, so the loop ends with it empty.
CTransformNode::~CTransformNode() {
    if (parent) NodeDetachChild(parent, this);
    while (!children.empty()) NodeDetachChild(this, children.front());
}

void NodeAttachChild(CTransformNode* parent, CTransformNode* child) {
    if (child->parent) NodeDetachChild(child->parent, child);
    parent->children.push_back(child);
    child->parent = parent;
}

void NodeDetachChild(CTransformNode* parent, CTransformNode* child) {
    auto& list = parent->children;
    auto at = std::find(list.begin(), list.end(), child);
    if (at == list.end()) return;
    list.erase(at);
    // An emptied list gives its storage back.
    if (list.empty()) std::vector<CTransformNode*>().swap(list);
    child->parent = nullptr;
    // The cached world values were worked out through the old parent; as a root, the node's local
    // placement is its world placement.
    child->positionDirty = 1;
    child->axesDirty = 1;
}

void NodeSetCameraSelect(CTransformNode* node, uint32_t value) {
    node->cameraSelect = value;
    for (CTransformNode* child : node->children) NodeSetCameraSelect(child, value);
}

void NodeSetPosition(CTransformNode* node, const Vector3& position) {
    // An unchanged position leaves the caches valid and spares the children a recomputation.
    if (Same(position, node->localPosition)) return;
    node->localPosition = position;
    MarkWithChildren(node, &CTransformNode::positionDirty);
}

void NodeSetOrientation(CTransformNode* node, const Vector3& forward, const Vector3& right) {
    if (Same(forward, node->localForward) && Same(right, node->localRight)) return;
    node->localForward = forward;
    node->localRight = right;
    VecCross(node->localDown, forward, right);
    MarkWithChildren(node, &CTransformNode::axesDirty);
}

void NodeSetScale(CTransformNode* node, float alongForward, float alongRight, float alongVertical) {
    // The arguments come as forward, right, vertical and are stored as right, vertical, forward.
    // This sets scale; the matrix is multiplied by drawScale, which is not touched here.
    const float values[3] = {alongRight, alongVertical, alongForward};  // Direct3D x, y, z
    for (int i = 0; i < 3; ++i) {
        if (node->scale[i] != values[i]) node->matrixDirty = 1;
        node->scale[i] = values[i];
    }
    node->maxScale = std::max({values[0], values[1], values[2]});
    node->unitScale = values[0] == 1.0f && values[1] == 1.0f && values[2] == 1.0f ? 1 : 0;
}

// Climbs only as far as it finds dirty nodes: a clean parent answers from its cache.
Vector3 NodeGetWorldPosition(CTransformNode* node) {
    if (node->positionDirty) {
        node->worldPosition =
            node->parent ? ThroughParent(node, NodeGetWorldPosition(node->parent)) : node->localPosition;
        node->positionDirty = 0;
        // The matrix holds the position in its last row, so it is now out of date.
        node->matrixDirty = 1;
    }
    return node->worldPosition;
}

void NodeGetWorldAxes(CTransformNode* node, Vector3& forward, Vector3& right, Vector3& down) {
    if (node->axesDirty) {
        if (node->parent) {
            Vector3 f, r, d;
            NodeGetWorldAxes(node->parent, f, r, d);
            node->worldForward = AlongAxes(node->localForward, f, r, d);
            node->worldRight = AlongAxes(node->localRight, f, r, d);
            // Down is derived from the two new axes instead of being carried through the parent,
            // so it stays forward x right in the world as well.
            VecCross(node->worldDown, node->worldForward, node->worldRight);
        } else {
            node->worldForward = node->localForward;
            node->worldRight = node->localRight;
            node->worldDown = node->localDown;
        }
        node->axesDirty = 0;
        node->matrixDirty = 1;
    }
    forward = node->worldForward;
    right = node->worldRight;
    down = node->worldDown;
}

// Nothing is cached here: each call climbs through the selected parents. A selected root gives the
// origin whatever its own position, and a child adds its local offset turned by its parent's world
// axes.
Vector3 NodeGetViewPosition(CTransformNode* node) {
    if (!node->cameraSelect) return NodeGetWorldPosition(node);
    if (!node->parent) return {};
    return ThroughParent(node, NodeGetViewPosition(node->parent));
}

void NodeBuildMatrix(CTransformNode* node) {
    float roll, pitch, heading;
    AxesToEuler(node->worldForward, node->worldRight, roll, pitch, heading);
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float ch = std::cos(heading), sh = std::sin(heading);
    const float* s = node->drawScale;
    const Vector3 p = node->cameraSelect ? NodeGetViewPosition(node) : node->worldPosition;
    // Rows 0 to 2 are the right, up and forward axes, each times its drawScale; with all angles
    // zero only the scales remain, on the diagonal. Row 3 moves from forward, right, down to
    // Direct3D's right, up, forward: position (10, 20, -5) becomes (20, 5, 10).
    const float rows[4][4] = {
        {(ch * cr + sp * sh * sr) * s[0], -sr * cp * s[0], (sr * sp * ch - sh * cr) * s[0], 0},
        {(sr * ch - sh * sp * cr) * s[1], cp * cr * s[1], (-sp * ch * cr - sh * sr) * s[1], 0},
        {sh * cp * s[2], sp * s[2], cp * ch * s[2], 0},
        {p.y, -p.z, p.x, 1},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) node->worldMatrix.m[r][c] = rows[r][c];
    node->matrixDirty = 0;
}
