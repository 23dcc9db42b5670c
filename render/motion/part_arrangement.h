#pragma once
#include <memory>
#include <string>
#include <vector>

#include "render/motion/collision_box.h"
#include "render/motion/motion_part.h"
#include "render/motion/motion_profile.h"

using PartList = std::vector<std::unique_ptr<MotionPart>>;

// The direction and the turning point a marker part gives by an axis rule (0 to 6), in file
// axes: the middle of its longest edge (an edge replaces the one kept when it is more than
// twice as long) and that edge's direction, turned to point along +x, -x, +y, -y, +z or -z by
// rules 1 to 6. False when the marker has no triangles.
bool AxisFromMarker(const MotionPart& marker, int rule, Vector3& direction, Vector3& pivot);

// Takes the last part of that name from `source` into `destination`; a part already taken
// there is found again. Null when neither holds it.
MotionPart* TakePartByName(PartList& source, PartList& destination, const std::string& name);

// Sorts the parts of the articulated level of variant `variant` by the profile: each element's
// part goes from `fixed` to `moving` (recentred on its pivot, given its element id), marker
// parts go to `markers`, and every element's axis record of this variant is written. Motion
// kinds from 9 down to 1, elements depth first.
void ArrangeParts(const std::string& profilePath, MotionMap& motions, int variant, PartList& fixed, PartList& moving,
                  PartList& markers);

// Builds the level's collision zones from the profile's "Bounding Boxes": zone parts leave
// `fixed` and are dropped once their boxes are built. 0 when a box cannot be built.
int ReadCollisionZones(const std::string& profilePath, PartList& fixed,
                       std::vector<std::unique_ptr<CCollisionBoxList>>& zones);
