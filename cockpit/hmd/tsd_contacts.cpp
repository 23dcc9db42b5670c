/*
 * Places coloured squares for the tracked contacts over the panel's situation display, north up,
 * with the own ship fixed at the centre. UpdateDevice builds the shapes on its first call, then
 * MarkContacts turns each contact's offset from the aircraft into pixels and queues a square. The
 * selected contact is held back and queued in red after the others, followed by the own ship and
 * the heading wedge. The same polygons are used again on later calls, so the counts of used
 * squares start at zero each time.
 */
#include "cockpit/hmd/tsd_contacts.h"

#include <algorithm>

#include "cockpit/hmd/hmd_element.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kAspect = 0.8333f;
constexpr int32_t kCentreX = 580, kCentreY = 345;
constexpr int32_t kLeft = 545, kRight = 615, kTop = 305, kBottom = 385;
constexpr float kRangeMiles[] = {2, 5, 10, 20, 40, 80};
constexpr float kFeetPerMile = 5280.0f;  // divided by, so that whole miles come out whole
// At a 10 mile range, a contact 3 miles east and 2 miles north lies 24 pixels right and 13 up, at
// (604, 332).
constexpr float kPixelsEast = 80.0f, kPixelsNorth = 66.0f;  // across the range

void SetColour(CMaterial& m, uint8_t r, uint8_t g, uint8_t b) {
    m.diffuseColor[0] = r;
    m.diffuseColor[1] = g;
    m.diffuseColor[2] = b;
}

void BuildSquare(CScreenPoly& square, CMaterial* material) {
    static constexpr CScreenPoly::Point kCorners[] = {{-1, -2}, {-1, 1}, {2, 1}, {2, -2}, {-1, -2}};
    square.SetVertexCount(5);
    for (int32_t i = 0; i < 5; ++i) square.SetVertex(i, kCorners[i].x, kCorners[i].y);
    square.SetTriangleCount(2);
    square.SetTriangle(0, 0, 2, 1);
    square.SetTriangle(1, 0, 3, 2);
    square.overlay = 1;
    square.aspect = kAspect;
    square.dirty = 1;
    square.batch.material = material;
}

// Places the polygon in the colour at (x, y), upright or turned, and queues it.
void Queue(CScreenPoly& poly, CMaterial* material, int32_t x, int32_t y, float angle) {
    poly.batch.material = material;
    poly.SetPosition(x, y);
    // The flag is set here only for a new angle, so squares that stay upright are not marked on
    // each call.
    if (poly.angle != angle) {
        poly.angle = angle;
        poly.dirty = 1;
    }
    poly.Draw();
}

}  // namespace

void CHMDTSDContacts::Build() {
    SetColour(blue, 25, 125, 255);
    SetColour(yellow, 255, 255, 0);
    SetColour(red, 240, 40, 40);
    SetColour(white, 255, 255, 255);
    for (CScreenPoly& s : airSquares) BuildSquare(s, &blue);
    for (CScreenPoly& s : surfaceSquares) BuildSquare(s, &blue);
    BuildSquare(ownShip, &white);
    // Two thin slivers from the centre to 43 units ahead, 15 units either side.
    static constexpr CScreenPoly::Point kWedge[] = {{0, 0}, {-15, -43}, {-16, -43}, {0, 1},
                                                    {16, -43}, {15, -43}, {0, 0}};
    wedge.SetVertexCount(7);
    for (int32_t i = 0; i < 7; ++i) wedge.SetVertex(i, kWedge[i].x, kWedge[i].y);
    wedge.SetTriangleCount(2);
    wedge.SetTriangle(0, 3, 2, 1);
    wedge.SetTriangle(1, 0, 5, 4);
    wedge.overlay = 1;
    wedge.aspect = kAspect;
    wedge.dirty = 1;
    wedge.batch.material = &white;
    built = 1;
}

// Leaves built at 1, so colours and shapes are not set up again afterwards.
void CHMDTSDContacts::ReleaseMaterials() {
    for (CMaterial* m : {&blue, &yellow, &red, &white}) m->ReleaseD3D();
}

template <typename Track>
void CHMDTSDContacts::MarkContacts(const Track& tracks, CScreenPoly (&squares)[kSquares], int32_t* used,
                                   bool* selectedSeen, int32_t* selectedX, int32_t* selectedY) {
    const float range = kRangeMiles[std::clamp(plane->tsdScaleIndex, 0, int32_t(std::size(kRangeMiles)) - 1)];
    for (const auto* contact : tracks) {
        // Position element 0 runs north and element 1 east.
        const float east = (contact->position[1] - plane->position.y) / kFeetPerMile;
        const float north = (contact->position[0] - plane->position.x) / kFeetPerMile;
        // Contacts beyond the box are held at its edge rather than left out.
        const int32_t x = std::clamp(kCentreX + hmd::Trunc(kPixelsEast / range * east), kLeft, kRight);
        const int32_t y = std::clamp(kCentreY - hmd::Trunc(kPixelsNorth / range * north), kTop, kBottom);
        if (contact->selected) {
            *selectedSeen = true;
            *selectedX = x;
            *selectedY = y;
            // The caller draws it after the others; if several are selected, the last one's place
            // is kept.
            continue;
        }
        // Goes on instead of stopping, so a selected contact late in the list is still found once
        // all 32 squares are used.
        if (*used >= kSquares) continue;
        CScreenPoly& square = squares[(*used)++];
        // Any other side keeps the square's present material: blue after Build, or whatever its
        // last use left.
        CMaterial* colour = contact->side == 0   ? &blue
                            : contact->side == 1 ? &yellow
                                                 : square.batch.material;
        Queue(square, colour, x, y, 0.0f);
    }
}

bool CHMDTSDContacts::UpdateDevice(platform::Surface*, int32_t) {
    if (!built) Build();
    if (!plane) return true;
    int32_t usedAir = 0, usedSurface = 0;
    bool selectedSeen = false;
    int32_t selectedX = 0, selectedY = 0;
    // Without internal fuel the contacts disappear, but the own ship and wedge are still drawn.
    if (plane->internalFuel > 0.0f && plane->cockpitView) {
        // In master mode 3 usedAir stays 0, so a selected boat is drawn with the first air square.
        if (plane->masterMode == 1)
            MarkContacts(plane->airTracks, airSquares, &usedAir, &selectedSeen, &selectedX, &selectedY);
        else if (plane->masterMode == 3)
            MarkContacts(plane->boatTracks, surfaceSquares, &usedSurface, &selectedSeen, &selectedX, &selectedY);
    }
    if (!plane->cockpitView) return true;
    // The selected contact takes the air list's next square; with all of them in use it is left out.
    if (selectedSeen && usedAir < kSquares) Queue(airSquares[usedAir], &red, selectedX, selectedY, 0.0f);
    Queue(ownShip, &white, kCentreX, kCentreY, 0.0f);
    Queue(wedge, &white, kCentreX, kCentreY, plane->heading);
    return true;
}
