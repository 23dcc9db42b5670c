/*
 * Places nodes in small trees and checks their world position, axes and matrix. Setters store
 * local values and mark what depends on them as dirty; the getters work out world values from the
 * parent when marked and otherwise return the cached ones; NodeBuildMatrix turns the result into a
 * Direct3D matrix. World axes are x north, y east and z down, whereas the matrix uses x east, y up
 * and z north. Marks reach only one level down, so the order of moves and reads matters in several
 * tests.
 */
#include "render/model/transform_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The least that makes a node usable here: Draw has to be overridden, but no test draws.
struct Node : CTransformNode {
    Node() : CTransformNode(kNodeMotionInstance) {}
    int Draw(const Vector3&, const Vector3&, const Vector3&) override { return 1; }
};

void ExpectVector(const Vector3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// Drops the marks left by building the tree, so that those seen later come from the call under
// test.
void ClearFlags(CTransformNode& n) { n.positionDirty = n.axesDirty = n.matrixDirty = 0; }

// Together they describe a level node turned right by 90 degrees: nose east, right wing south.
const Vector3 kEast{0, 1, 0}, kSouth{-1, 0, 0};

TEST(TransformNode, ANodeNeverMovedStaysAtTheOriginWithIdentityAxesAndADirtyMatrix) {
    Node n;
    EXPECT_EQ(n.kind, kNodeMotionInstance);
    EXPECT_EQ(n.matrixDirty, 1u);
    EXPECT_EQ(n.unitScale, 1u);
    EXPECT_EQ(n.shadeMode, 2u);
    Vector3 f, r, d;
    NodeGetWorldAxes(&n, f, r, d);
    ExpectVector(NodeGetWorldPosition(&n), 0, 0, 0, "position");
    ExpectVector(f, 1, 0, 0, "forward");
    ExpectVector(r, 0, 1, 0, "right");
    ExpectVector(d, 0, 0, 1, "down");
    // Reading the position and axes does not build the matrix, so its mark has to stay until
    // NodeBuildMatrix runs.
    EXPECT_EQ(n.matrixDirty, 1u);
}

TEST(TransformNode, PlacementMarksTheNodeAndOnlyItsDirectChildren) {
    Node root, child, grandchild;
    NodeAttachChild(&root, &child);
    NodeAttachChild(&child, &grandchild);
    for (CTransformNode* n : {(CTransformNode*)&root, (CTransformNode*)&child, (CTransformNode*)&grandchild})
        ClearFlags(*n);

    // A new node is already at the origin, so this call stores nothing new and must not mark
    // anything.
    NodeSetPosition(&root, {0, 0, 0});
    EXPECT_EQ(root.positionDirty + child.positionDirty, 0u) << "the same position changes nothing";
    NodeSetPosition(&root, {1, 2, 3});
    EXPECT_EQ(root.positionDirty, 1u);
    EXPECT_EQ(child.positionDirty, 1u);
    EXPECT_EQ(grandchild.positionDirty, 0u);
    EXPECT_EQ(root.axesDirty, 0u);

    NodeSetOrientation(&root, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(root.axesDirty, 0u) << "the same axes change nothing";
    // Forward (0, 2, 0) crossed with right (-1, 0, 0) gives down (0, 0, 2): the z part is 0 * 0 -
    // 2 * -1.
    NodeSetOrientation(&root, {0, 2, 0}, kSouth);
    EXPECT_EQ(root.axesDirty, 1u);
    EXPECT_EQ(child.axesDirty, 1u);
    EXPECT_EQ(grandchild.axesDirty, 0u);
    // Stored as given, down their cross product, nothing normalised.
    ExpectVector(root.localForward, 0, 2, 0, "forward");
    ExpectVector(root.localDown, 0, 0, 2, "down");
}

TEST(TransformNode, ScaleKeepsItsLargestValueAndWhetherItIsUnit) {
    Node n;
    n.matrixDirty = 0;
    // The second case has its largest value, 3, in the middle, so taking the first or last one
    // would fail. unitScale is 1 only when all three values are 1.
    struct Case {
        float forward, right, vertical;
        float maxScale;
        uint32_t unit;
    } cases[] = {{2, 2, 2, 2, 0}, {1, 3, 2, 3, 0}, {1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        NodeSetScale(&n, c.forward, c.right, c.vertical);
        EXPECT_EQ(n.maxScale, c.maxScale) << c.forward << c.right << c.vertical;
        EXPECT_EQ(n.unitScale, c.unit);
    }
    // The order is Direct3D x (right), y (up), z (forward).
    NodeSetScale(&n, 4, 5, 6);
    EXPECT_EQ(n.scale[0], 5.0f);
    EXPECT_EQ(n.scale[1], 6.0f);
    EXPECT_EQ(n.scale[2], 4.0f);
    // Cleared again because the calls above changed the scale; only then can the repeated 4, 5, 6
    // show that equal values set no mark.
    n.matrixDirty = 0;
    NodeSetScale(&n, 4, 5, 6);
    EXPECT_EQ(n.matrixDirty, 0u) << "unchanged values leave the matrix";
    NodeSetScale(&n, 4, 5, 7);
    EXPECT_EQ(n.matrixDirty, 1u);
}

TEST(TransformNode, AChildIsPlacedAlongItsParentsWorldAxes) {
    Node parent, child;
    NodeAttachChild(&parent, &child);
    // The parent faces east with its right wing south: its down stays down.
    NodeSetPosition(&parent, {100, 0, -50});
    NodeSetOrientation(&parent, kEast, kSouth);
    NodeSetPosition(&child, {10, 5, 2});
    NodeSetOrientation(&child, {0, 1, 0}, {-1, 0, 0});
    // Worked out: 10 * east (0, 1, 0) + 5 * south (-1, 0, 0) + 2 * down (0, 0, 1) = (-5, 10, 2),
    // added to the parent's (100, 0, -50).
    ExpectVector(NodeGetWorldPosition(&child), 95, 10, -48, "10 ahead, 5 right, 2 down");
    // Reading the position refreshes the cache and clears its mark, but the matrix is now out of
    // date and stays marked.
    EXPECT_EQ(child.positionDirty, 0u);
    EXPECT_EQ(child.matrixDirty, 1u);
    Vector3 f, r, d;
    NodeGetWorldAxes(&child, f, r, d);
    // Turned right twice: facing south, right wing west.
    ExpectVector(f, -1, 0, 0, "forward");
    ExpectVector(r, 0, -1, 0, "right");
    ExpectVector(d, 0, 0, 1, "down");
}

TEST(TransformNode, AMoveReachesOneLevelDownUntilTheDescendantIsMarked) {
    Node root, child, grandchild;
    NodeAttachChild(&root, &child);
    NodeAttachChild(&child, &grandchild);
    NodeSetPosition(&grandchild, {0, 0, 1});
    NodeSetPosition(&child, {0, 1, 0});
    // This read fills the grandchild's cache with (0, 1, 1), the value it goes on returning after
    // the root moves.
    ExpectVector(NodeGetWorldPosition(&grandchild), 0, 1, 1, "before");
    NodeSetPosition(&root, {1000, 0, 0});
    ExpectVector(NodeGetWorldPosition(&grandchild), 0, 1, 1, "the grandchild keeps its cache");
    ExpectVector(NodeGetWorldPosition(&child), 1000, 1, 0, "the child follows");
    // The new local value marks the grandchild, and its next read adds (0, 0, 2) to the child's
    // fresh (1000, 1, 0).
    NodeSetPosition(&grandchild, {0, 0, 2});
    ExpectVector(NodeGetWorldPosition(&grandchild), 1000, 1, 2, "once marked it follows");
}

TEST(TransformNode, DetachingANodeThatIsNotAChildChangesNothing) {
    Node a, b, stranger;
    NodeAttachChild(&a, &b);
    ClearFlags(stranger);
    NodeDetachChild(&a, &stranger);
    // The relation is the wrong way round: a is the parent of b, not its child, so this must not
    // undo the link either.
    NodeDetachChild(&b, &a);
    EXPECT_EQ(a.children, std::vector<CTransformNode*>{&b});
    EXPECT_EQ(b.parent, &a);
    EXPECT_EQ(a.parent, nullptr);
    EXPECT_EQ(stranger.positionDirty + stranger.axesDirty, 0u);

    NodeDetachChild(&a, &b);
    EXPECT_TRUE(a.children.empty());
    // Erasing or clearing a vector keeps its capacity, so the storage has to be released on
    // purpose.
    EXPECT_EQ(a.children.capacity(), 0u) << "an emptied list gives its storage back";
    EXPECT_EQ(b.parent, nullptr);
    // Without its parent the node is placed by its local values alone, so the cached world values
    // no longer hold and both marks are needed.
    EXPECT_EQ(b.positionDirty, 1u);
    EXPECT_EQ(b.axesDirty, 1u);
}

TEST(TransformNode, AttachingUnderANewParentLeavesTheOldOne) {
    Node first, second, child;
    NodeAttachChild(&first, &child);
    // A node has one parent at a time. If the first kept it in its list, two parents would claim
    // the same child.
    NodeAttachChild(&second, &child);
    EXPECT_TRUE(first.children.empty());
    EXPECT_EQ(second.children, std::vector<CTransformNode*>{&child});
    EXPECT_EQ(child.parent, &second);
}

TEST(TransformNode, DeletingAParentLeavesRootsPlacedByTheirLocalValues) {
    // Held by pointer so that it can be deleted while its children, which are locals of the test,
    // live on.
    auto parent = std::make_unique<Node>();
    Node left, right;
    NodeAttachChild(parent.get(), &left);
    NodeAttachChild(parent.get(), &right);
    NodeSetPosition(parent.get(), {500, 0, 0});
    NodeSetOrientation(parent.get(), kEast, kSouth);
    NodeSetPosition(&left, {0, -10, 0});
    NodeSetPosition(&right, {0, 10, 0});
    // The parent's right is south, so -10 along it is 10 north: 500 + 10. The read also caches
    // this value, which must be gone after the parent is deleted.
    ExpectVector(NodeGetWorldPosition(&left), 510, 0, 0, "under the parent");
    {
        Node grandparent;
        NodeAttachChild(&grandparent, parent.get());
    }
    EXPECT_EQ(parent->parent, nullptr) << "a deleted parent leaves its child";
    // Deleting a parent must only unlink its children. They belong to the test, and deleting them
    // here would free objects on the stack.
    parent.reset();
    EXPECT_EQ(left.parent, nullptr);
    EXPECT_EQ(right.parent, nullptr);
    ExpectVector(NodeGetWorldPosition(&left), 0, -10, 0, "a root at its local position");
    ExpectVector(NodeGetWorldPosition(&right), 0, 10, 0, "a root at its local position");
    Vector3 f, r, d;
    NodeGetWorldAxes(&left, f, r, d);
    ExpectVector(f, 1, 0, 0, "its own axes");
}

TEST(TransformNode, ACameraSelectedTreeIsPlacedAroundTheOrigin) {
    Node root, child, grandchild;
    NodeAttachChild(&root, &child);
    NodeAttachChild(&child, &grandchild);
    NodeSetPosition(&root, {1234, -567, -8900});
    NodeSetOrientation(&root, kEast, kSouth);
    NodeSetPosition(&child, {3, 0, 0});
    NodeSetPosition(&grandchild, {0, 2, 0});
    // Unlike the dirty marks, the selection goes down the whole tree, to the grandchild as well.
    NodeSetCameraSelect(&root, 1);
    EXPECT_EQ(grandchild.cameraSelect, 1u);
    ExpectVector(NodeGetViewPosition(&root), 0, 0, 0, "root");
    ExpectVector(NodeGetViewPosition(&child), 0, 3, 0, "3 ahead of an east-facing root");
    // The child has no turn of its own, so its right is the root's, south: 2 along it adds (-2, 0,
    // 0) to (0, 3, 0).
    ExpectVector(NodeGetViewPosition(&grandchild), -2, 3, 0, "then 2 along its right");

    Vector3 f, r, d;
    // The returned position is not used; the call brings the cached world values up to date before
    // the matrix is built from them.
    NodeGetWorldPosition(&root);
    NodeGetWorldAxes(&root, f, r, d);
    NodeBuildMatrix(&root);
    const float row3[4] = {0, 0, 0, 1};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(root.worldMatrix.m[3][c], row3[c]) << c;

    NodeSetCameraSelect(&root, 0);
    NodeBuildMatrix(&root);
    // The root's position (1234, -567, -8900) in Direct3D order: east -567, up 8900 as down
    // changes sign, north 1234. Taking the selection off must bring this back in place of the
    // zeros.
    const float placed[4] = {-567, 8900, 1234, 1};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(root.worldMatrix.m[3][c], placed[c]) << c;
}

TEST(TransformNode, TheMatrixOfKnownAttitudesWorkedByHand) {
    const float kSin30 = 0.5f, kCos30 = 0.8660254f;
    struct Case {
        const char* attitude;
        Vector3 forward, right;
        // To check a row, take the model axis as (north, east, down) and write it as (east, -down,
        // north). Level east, the right wing points south, (-1, 0, 0), which becomes (0, 0, -1).
        float rows[3][3];  // model right, up and forward in Direct3D axes (x east, y up, z north)
    } cases[] = {
        {"level north", {1, 0, 0}, {0, 1, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"level east", kEast, kSouth, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {"30 degrees nose up, north",
         {kCos30, 0, -kSin30},
         {0, 1, 0},
         {{1, 0, 0}, {0, kCos30, -kSin30}, {0, kSin30, kCos30}}},
        {"right wing down, north", {1, 0, 0}, {0, 0, 1}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attitude);
        Node n;
        NodeSetPosition(&n, {10, 20, -30});
        NodeSetOrientation(&n, c.forward, c.right);
        // Three different factors show that each row is scaled by its own: level and facing north,
        // the diagonal is 2, 3, 4.
        n.drawScale[0] = 2;
        n.drawScale[1] = 3;
        n.drawScale[2] = 4;
        NodeGetWorldPosition(&n);
        Vector3 f, r, d;
        NodeGetWorldAxes(&n, f, r, d);
        NodeBuildMatrix(&n);
        EXPECT_EQ(n.matrixDirty, 0u);
        // The roll comes from an arc cosine, which resolves only about 3e-4 radians next to 0 in
        // single precision.
        for (int row = 0; row < 3; ++row) {
            // An angle error of 3e-4 times the largest factor, 4, makes 1.2e-3, which stays within
            // the 2e-3 allowed.
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(n.worldMatrix.m[row][col], c.rows[row][col] * n.drawScale[row], 2e-3f) << row << "," << col;
            EXPECT_EQ(n.worldMatrix.m[row][3], 0.0f);
        }
        // Row 3 is the position in Direct3D axes: (east, up, north).
        EXPECT_EQ(n.worldMatrix.m[3][0], 20.0f);
        EXPECT_EQ(n.worldMatrix.m[3][1], 30.0f);
        EXPECT_EQ(n.worldMatrix.m[3][2], 10.0f);
        EXPECT_EQ(n.worldMatrix.m[3][3], 1.0f);
    }
}

}  // namespace
