#pragma once
// The base of every visual instance: its place in a parent/child hierarchy, its local
// placement and scale, and the cached world position, axes and Direct3D world matrix, each
// recomputed only after a change marked it dirty.
#include <cstdint>
#include <vector>

#include "app/math/vector_math.h"
#include "platform/device3d/types.h"

// Which instance class a node is.
enum : uint32_t { kNodeMotionInstance = 1, kNodeLandInstance = 2, kNodeTargetInstance = 4 };

class CTransformNode {
public:
    explicit CTransformNode(uint32_t nodeKind) : kind(nodeKind) {}
    // Leaves no links: the node leaves its parent, and its children become roots (not deleted).
    virtual ~CTransformNode();
    CTransformNode(const CTransformNode&) = delete;
    CTransformNode& operator=(const CTransformNode&) = delete;

    // Decides visibility and queues the node's render batches, given the current camera's
    // position and forward and right axes (world axes). 0 when drawing failed.
    virtual int Draw(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& cameraRight) = 0;
    // Called on every instance before the device is made again; no instance class holds any.
    virtual void ReleaseDeviceObjects() {}

    // Non-zero: the node and its subtree are drawn with the scene's second camera, placed
    // relative to their root.
    uint32_t cameraSelect = 0;
    CTransformNode* parent = nullptr;
    std::vector<CTransformNode*> children;  // in attach order
    // Placement in the parent's frame (the world's for a root), feet; localDown is always
    // localForward x localRight.
    Vector3 localPosition{};
    Vector3 localForward{1, 0, 0}, localRight{0, 1, 0}, localDown{0, 0, 1};
    Vector3 worldPosition{};
    Vector3 worldForward{1, 0, 0}, worldRight{0, 1, 0}, worldDown{0, 0, 1};
    float scale[3] = {1, 1, 1};      // along the Direct3D x (right), y (up) and z (forward) axes
    float drawScale[3] = {1, 1, 1};  // multiplied into matrix rows 0, 1 and 2
    float maxScale = 1;
    uint32_t visible = 1;
    float boundingRadius = 0;  // feet
    uint32_t positionDirty = 0;
    uint32_t axesDirty = 0;
    uint32_t unitScale = 1;  // all three scale values are exactly 1
    uint32_t fogEnable = 1;
    uint32_t zWriteEnable = 1;
    int32_t drawOrder = 0;
    uint32_t matrixDirty = 1;
    platform::device3d::Matrix worldMatrix{};  // meaningful after the first NodeBuildMatrix
    uint32_t shadeMode = platform::device3d::kShadeGouraud;
    uint32_t kind;
};

// Appends the child to the parent's children. A child that hung under another node leaves it
// first, so that no node is listed under two parents.
void NodeAttachChild(CTransformNode* parent, CTransformNode* child);
// Removes the child from the parent's children and marks it dirty; nothing happens when it is
// not the parent's child.
void NodeDetachChild(CTransformNode* parent, CTransformNode* child);
// Sets the camera selection of the node and its whole subtree.
void NodeSetCameraSelect(CTransformNode* node, uint32_t value);

// Placement. A change marks the node and its direct children dirty (not deeper descendants).
void NodeSetPosition(CTransformNode* node, const Vector3& position);
// The axes are stored as given, not normalised.
void NodeSetOrientation(CTransformNode* node, const Vector3& forward, const Vector3& right);
void NodeSetScale(CTransformNode* node, float alongForward, float alongRight, float alongVertical);

// Queries: each brings its cache up to date first.
Vector3 NodeGetWorldPosition(CTransformNode* node);
void NodeGetWorldAxes(CTransformNode* node, Vector3& forward, Vector3& right, Vector3& down);
// The position a camera-selected node is drawn at: relative to its root, which sits at the
// origin; the world position for other nodes.
Vector3 NodeGetViewPosition(CTransformNode* node);
// Rebuilds worldMatrix from the cached world axes and position (brought up to date by the
// caller) and drawScale.
void NodeBuildMatrix(CTransformNode* node);
