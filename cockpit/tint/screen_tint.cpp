/*
 * Lays up to three full-screen colour washes over the picture. InitDeviceObjects pairs each tint's
 * material with a two-triangle quad, and Run turns posted strengths into levels and draws the
 * washes that are not clear. A level holds from frame to frame until another message for the same
 * tint replaces it.
 */
#include "cockpit/tint/screen_tint.h"

#include <algorithm>

#include "app/kernel/game_world.h"

namespace {

constexpr uint8_t kColours[CScreenTint::kTints][3] = {{255, 0, 0}, {0, 0, 0}, {255, 255, 255}};
constexpr uint32_t kRedRampSize = 20;
constexpr float kDepth = 0.1f;
constexpr uint32_t kAfterBlits = 1;

// The opacity the device can draw: a strength beyond 100 is opaque, a negative one clear.
float DrawnAlpha(int32_t level) { return std::clamp(CScreenTint::AlphaOf(level), 0.0f, 1.0f); }

}  // namespace

CScreenTint::CScreenTint(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeScreenTint, 0, kGroupScreenTint) {
    if (!InitDeviceObjects()) SetErrorFlag();
}

CScreenTint::~CScreenTint() { ReleaseDeviceObjects(); }

void CScreenTint::ReleaseDeviceObjects() {
    for (CMaterial& m : materials) m.ReleaseD3D();
}

int CScreenTint::InitDeviceObjects() {
    const auto w = int32_t(World()->clientWidth), h = int32_t(World()->clientHeight);
    for (int t = 0; t < kTints; ++t) {
        CMaterial& m = materials[t];
        std::copy(std::begin(kColours[t]), std::end(kColours[t]), m.diffuseColor);
        if (t == kRed) m.UpdateColor(kRedRampSize);
        CScreenPoly& q = quads[t];
        q.SetVertexCount(4);
        q.SetVertex(0, 0, 0);
        q.SetVertex(1, w, 0);
        q.SetVertex(2, w, h);
        q.SetVertex(3, 0, h);
        q.SetTriangleCount(2);
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // screen.
        q.SetTriangle(0, 0, 1, 2);
        q.SetTriangle(1, 0, 2, 3);
        q.SetDepth(kDepth);
        q.SetPosition(0, 0);
        q.overlay = kAfterBlits;
        q.batch.material = &m;
    }
    return 1;
}

int CScreenTint::Run() {
    if (ErrorFlag()) return 0;
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        // Ids past the last tint have no entry in `levels`.
        if (m.id >= kTints) continue;
        // A strength of 52 becomes level 10 and opacity 0.5; a strength of 4 becomes level 0,
        // which switches the wash off.
        levels[m.id] = LevelOf(int32_t(m.p1));
    }
    for (int t = 0; t < kTints; ++t) {
        const float alpha = DrawnAlpha(levels[t]);
        // Nothing shows through a clear wash; the device would draw it opaque, unblended.
        if (levels[t] == 0 || alpha == 0.0f) continue;
        // Set before every draw: making the device material recomputes its alpha.
        materials[t].SetAlpha(alpha);
        quads[t].Draw();
    }
    return 1;
}

CProcess* MakeScreenTint(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new CScreenTint(world, executeList, postOffice);
}
