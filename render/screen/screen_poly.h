#pragma once
// A small flat-coloured polygon in screen space for the cockpit and helmet displays: model
// points in pixels, turned, scaled and moved each frame, drawn at the end of the 3-D pass or
// after the 2-D blits in its material's colour.
#include <cstdint>
#include <vector>

#include "platform/device3d/types.h"
#include "render/material/render_batch.h"

class CRenderQueues;

class CScreenPoly {
public:
    struct Point {
        int32_t x = 0, y = 0;
    };

    CScreenPoly();
    CScreenPoly(const CScreenPoly&) = delete;
    CScreenPoly& operator=(const CScreenPoly&) = delete;

    void SetPosition(int32_t newX, int32_t newY);
    // A new count gives n zeroed points and vertices; the current count keeps the points.
    void SetVertexCount(int32_t n);
    // Setters ignore an index outside their arrays.
    void SetVertex(int32_t i, int32_t px, int32_t py);
    void SetTriangleCount(int32_t n);
    void SetIndexCount(int32_t n);
    void SetTriangle(int32_t i, uint16_t a, uint16_t b, uint16_t c);
    void SetIndex(int32_t i, uint16_t v);
    void SetDepth(float z);
    // Takes the material's colour, rebuilds the vertices when anything changed and queues the
    // batch; a polygon with an index at or beyond its point count is not queued. Always 1.
    int Draw();

    CRenderQueues* scene = nullptr;  // where it queues; the current scene's at the first draw
    CRenderBatch batch;              // the owner sets its material before the first draw
    int32_t pointCount = 0;
    int32_t indexCapacity = 0;
    std::vector<Point> points;
    std::vector<uint16_t> indices;
    uint32_t overlay = 0;   // 1: after the 2-D blits; 0: at the end of the 3-D pass
    int32_t x = 0, y = 0;   // screen position of the model origin
    float angle = 0.0f;     // radians; with screen y down a growing angle turns clockwise
    uint32_t dirty = 0;     // owners that change the angle, scales or aspect set it themselves
    float aspect = 1.0f;    // extra factor on the model's y axis
    uint8_t color[4] = {};  // red, green, blue, alpha last taken from the material
    float depth = 0.2f;
    float scaleX = 1.0f, scaleY = 1.0f;
    std::vector<platform::device3d::TLVertex> vertices;

private:
    void Rebuild();
    bool IndicesInRange() const;
};
