#pragma once
// The helmet display's marks over the cockpit panel's tactical situation display: a coloured
// square for each tracked air or surface contact (blue side 0, yellow side 1, red the selected
// one), the own-ship square and the view wedge turned with the heading. Screen polygons on the
// scene's 2-D list, only while the pilot looks from the cockpit (the view code's cockpit-view flag).
#include <cstdint>

#include "render/material/material.h"
#include "render/screen/screen_poly.h"

class CPlaneObject;
namespace platform {
class Surface;
}

class CHMDTSDContacts {
public:
    static constexpr int32_t kSquares = 32;

    CHMDTSDContacts() = default;
    void SetPlane(CPlaneObject* p) { plane = p; }
    bool UpdateDevice(platform::Surface* art, int32_t mode);
    void ReleaseMaterials();

    CScreenPoly airSquares[kSquares];
    CScreenPoly surfaceSquares[kSquares];
    CScreenPoly ownShip;
    CScreenPoly wedge;
    CMaterial blue, yellow, red, white;
    uint32_t built = 0;
    CPlaneObject* plane = nullptr;

private:
    void Build();
    // Marks the list's contacts; the selected one's place is returned through `selected`.
    template <typename Track>
    void MarkContacts(const Track& tracks, CScreenPoly (&squares)[kSquares], int32_t* used, bool* selectedSeen,
                      int32_t* selectedX, int32_t* selectedY);
};
