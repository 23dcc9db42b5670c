/*
 * Rebases a part's vertices so that later rotations about the origin turn it about its pivot.
 */
#include "render/motion/motion_part.h"

void PartRecentre(MotionPart& part, const Vector3& pivot) {
    part.pivot = pivot;
    for (const auto& mesh : part.meshes) {
        for (auto& v : mesh->vertices) {
            v.x -= pivot.x;
            v.y -= pivot.y;
            v.z -= pivot.z;
        }
    }
}
