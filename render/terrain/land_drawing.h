#pragma once
// Drawing the near land tiles after their instances' Draw: the queued ground parts, and each
// tile's detail polygons in the back-to-front order that suits the camera. Everything goes to
// the device as screen vertices made by the software pipeline, in batches of at most 512
// vertices and 512 indices: a batch without room for the next face is drawn first. The clipped
// forms clip every face that crosses a plane of the view volume. Each returns 1, or 0 when a
// batch failed to draw (reported by its material).
#include <cstdint>

#include "app/math/vector_math.h"

class CLandInstance;
struct HATRecord;

inline constexpr uint32_t kLandBatchVertices = 512;
inline constexpr uint32_t kLandBatchIndices = 512;

// The detail pass of one instance: eye and forward axis in world axes.
int DrawLandTiles(CLandInstance* instance, const Vector3& eye, const Vector3& forward);
// The draw order DrawLandTiles takes: the number of the farthest tile corner ahead of the
// camera (1 when none is), plus 4 when the heading runs closer to east or west than 45 degrees.
int LandDetailOrder(const CLandInstance& instance, const Vector3& eye, const Vector3& forward);
// One queued ground part of the instance.
int DrawLandList(CLandInstance* instance, HATRecord* part);
int DrawLandListClipped(CLandInstance* instance, HATRecord* part);
// The detail polygons in draw order 1 to 8 that face the eye (model space) and lie within
// 105600 ft of it horizontally.
int DrawLandDetail(CLandInstance* instance, const Vector3& eye, int order);
int DrawLandDetailClipped(CLandInstance* instance, const Vector3& eye, int order);
