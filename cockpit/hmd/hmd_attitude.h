#pragma once
// The helmet display's attitude symbols: the bank scale with its pointer, and the flight-path
// marker carrying a pitch ladder of three rungs referenced to the flight-path angle and rolled
// with the aircraft. The scales and the marker are artwork copies; the pointer and the rungs
// are screen polygons, drawn at the end of the 3-D pass in the forward view (under the panel)
// and after the 2-D copies in any other.
#include <cstdint>

#include "cockpit/hmd/hmd_glyphs.h"
#include "render/material/material.h"
#include "render/screen/screen_poly.h"

class CPlaneObject;

class CHMDBankIndicator {
public:
    explicit CHMDBankIndicator(CGameWorld* world);
    // Lays the scales out below the reference point and builds the pointer round it.
    void SetPosition(int32_t refX, int32_t refY);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // The pointer turns with the roll up to 75 degrees either way.
    bool UpdateDevice(platform::Surface* art, int32_t mode);
    void ReleaseMaterial() { pointerMaterial.ReleaseD3D(); }

    int32_t x = 0, y = 0;
    CScreenPoly pointer;
    CMaterial pointerMaterial;
    CPlaneObject* plane = nullptr;
    float lastBank = 0.0f;  // degrees
    uint32_t positioned = 0;
    CBltManager* blits;
};

class CHMDPitchRung {
public:
    explicit CHMDPitchRung(CGameWorld* world);
    // -1 below the horizon, 0 the horizon, 1 above.
    void SetShape(int32_t newShape);
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    int32_t centreX = 0, centreY = 0;
    int32_t pitch = 0;   // degrees, a multiple of 5
    float gamma = 0.0f;  // the flight-path angle, degrees
    int32_t shape = -2;
    uint32_t firstDraw = 1;
    CMaterial* material = nullptr;
    CScreenPoly poly;
    float labelRoll = 0.0f;  // degrees
    int32_t ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
    CHMDDigit labels[4];  // left tens, left units, right tens, right units
    CBltManager* blits;
};

class CHMDFlightPathMarker {
public:
    static constexpr int32_t kRungs = 3;

    explicit CHMDFlightPathMarker(CGameWorld* world);
    void SetPosition(int32_t pointX, int32_t pointY, CMaterial* material);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // Nothing is drawn in a frame whose flight-path angle is not finite.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    // Sideslip and angle of attack as pixel offsets from the marker point, and the climb angle.
    void ComputeMarker();
    // The three multiples of 5 degrees in (gamma - 7.5, gamma + 7.5], lowest first; false, and
    // the rungs untouched, when gamma is not finite.
    bool PlaceRungs();

    int32_t markerX = 0, markerY = 0;
    int32_t pointX = 0, pointY = 0;
    int32_t horizontalOffset = 0, verticalOffset = 0;
    float gamma = 0.0f;
    CHMDPitchRung rungs[kRungs];
    CPlaneObject* plane = nullptr;
    uint32_t positioned = 0;
    CBltManager* blits;
};
