/*
 * Keeps a moving square of terrain tiles loaded around the eye. In the 3-D view, Run works out the
 * corners of the window, walks the land list to discard tiles outside it and to mark those inside
 * in present, then creates a tile for each unmarked entry. Scene and terrain are looked up once
 * and kept, so the destructor checks that the scene is still the registered one before it uses
 * either.
 */
#include "render/scene/land_object_mgr.h"

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/terrain/land_instance.h"
#include "render/terrain/terrain_map_model.h"

namespace {

// Far enough inside the integers that the window's points around it stay representable.
constexpr int32_t kEyeLimit = 2000000000;

// C++ division rounds toward zero, so a negative remainder is raised by one tile: for -1 it
// becomes 26399 and the result is -26400, not 0.
int32_t LatticeFloor(int32_t v) {
    int32_t remainder = v % CLandObjectMgr::kTileFeet;
    if (remainder < 0) remainder += CLandObjectMgr::kTileFeet;
    return v - remainder;
}

}  // namespace

CLandObjectMgr::CLandObjectMgr(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeLandTiles, 0, 0) {}

CLandObjectMgr::~CLandObjectMgr() {
    // A scene deleted first took its instances and models with it.
    if (!scene || World()->FindObjectByType(kTypeScene) != scene) return;
    for (CTransformNode* instance : scene->renderList2) delete instance;
    scene->renderList2.Clear();
    for (PtrNode<CModel>* node = scene->models.head; node; node = node->next)
        if (node->data == terrain) {
            scene->models.Remove(node);
            delete terrain;
            break;
        }
    if (scene->terrain == terrain) scene->terrain = nullptr;
    terrain = nullptr;
}

int CLandObjectMgr::Run() {
    if (ErrorFlag()) return 0;
    if (!World()->view3DOn) return 1;
    if (!scene) {
        scene = dynamic_cast<CSceneObject*>(World()->FindObjectByType(kTypeScene));
        if (!scene) return 1;
        terrain = scene->terrain;
    }

    for (uint32_t& flag : present) flag = 0;
    const int32_t cx = platform::TruncateClamped<int32_t>(scene->camera1->eye.x, -kEyeLimit, kEyeLimit, 0);
    const int32_t cy = platform::TruncateClamped<int32_t>(scene->camera1->eye.y, -kEyeLimit, kEyeLimit, 0);
    for (int k = 0; k < kWindowTiles; ++k) {
        const int32_t i = k / kWindowSide, j = k % kWindowSide;
        rawPoints[k] = {cx + (i - 4) * kTileFeet, cy + (j - 4) * kTileFeet};
        corners[k] = {LatticeFloor(rawPoints[k].x), LatticeFloor(rawPoints[k].y)};
    }

    constexpr int64_t kWindowFeet = int64_t(kTileFeet) * (kWindowSide - 1);
    PtrList<CTransformNode>& land = scene->renderList2;
    for (PtrNode<CTransformNode>* node = land.head; node;) {
        // Read before RemoveInstance, which takes this node off the list.
        PtrNode<CTransformNode>* next = node->next;
        Vector3 p;
        static_cast<CLandInstance*>(node->data)->GetCorner(p);
        // A corner that is not a number lies outside every window.
        const int64_t dx = platform::TruncateOr<int64_t>(p.x, INT64_MIN / 2) - corners[0].x;
        const int64_t dy = platform::TruncateOr<int64_t>(p.y, INT64_MIN / 2) - corners[0].y;
        // Tile corners lie on the same lattice as corners[0], the lowest corner, so the far bound
        // of 211200 is inclusive. An offset of 52800 north and 26400 east marks entry 2 * 9 + 1 =
        // 19, the same index order as corners.
        if (dx < 0 || dx > kWindowFeet || dy < 0 || dy > kWindowFeet)
            scene->RemoveInstance(node->data, kListLand);
        else
            present[(dx / kTileFeet) * kWindowSide + dy / kTileFeet] = 1;
        node = next;
    }

    for (int k = 0; k < kWindowTiles; ++k) {
        if (present[k]) continue;
        CLandInstance* instance =
            terrain ? terrain->CreateInstanceAt(Vector3{float(corners[k].x), float(corners[k].y), 0.0f}) : nullptr;
        // Until the list accepts it, the new instance has no other owner, so it is deleted here on
        // failure.
        if (instance && !land.AddTail(instance)) {
            delete instance;
            instance = nullptr;
        }
        if (!instance) {
            MessageReport("Land Object Creation error - got null!");
            return 0;
        }
    }
    return 1;
}
