/*
 * Turns the aircraft's roll and velocity into the bank pointer and the pitch ladder. For the
 * ladder, velocity first becomes two pixel offsets and a climb angle, then three rungs receive
 * pitches and a shared centre, and last the marker and rungs are drawn. That order matters, since
 * each step reads what the one before stored. An input that is not finite never reaches a polygon:
 * a bad roll keeps the last angle, a bad velocity skips the ladder for the frame.
 */
#include "cockpit/hmd/hmd_attitude.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kAspect = 0.8333f;
constexpr double kPixelsPerDegreeX = 10.66666, kPixelsPerDegreeY = 8.888847;
// Times kAspect this gives about 8.8888 pixels per degree, the marker's vertical scale, so rungs
// and marker move together.
constexpr double kUnitsPerDegree = 10.6666;  // rung model units, drawn at kAspect
constexpr double kRadiansPerDegree = 0.017453292;
constexpr double kDegreesPerRadian = 57.2957;
constexpr float kMaxBank = 75.0f;
constexpr double kMinSpeed = 1e-8;

// The polygon's turn to `degrees`, rebuilt only when the angle really changes.
void Turn(CScreenPoly& poly, double degrees) {
    const auto angle = float(degrees * kRadiansPerDegree);
    if (angle == poly.angle) return;
    poly.angle = angle;
    poly.dirty = 1;
}

// Polygon lists count from 0 where the modes of the copies count from 1: mode 1 draws on list 0.
uint32_t DrawList(int32_t mode) { return uint32_t(mode - 1); }

double Dot(const Vector3& a, const Vector3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

}  // namespace

CHMDBankIndicator::CHMDBankIndicator(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

// The upper scale is 164 pixels wide, so 82 to the left centres it. The pointer is set back onto
// the reference point itself, because it must swing round that point: its tip, 97 units out, lies
// about 81 pixels below it at zero roll, within the lower scale's 60 to 88.
void CHMDBankIndicator::SetPosition(int32_t refX, int32_t refY) {
    x = refX - 82;
    y = refY + 23;
    positioned = 1;
    pointer.SetPosition(x + 82, y - 23);
    pointer.overlay = 1;
    pointer.aspect = kAspect;
    pointer.SetVertexCount(3);
    pointer.SetVertex(0, -2, 91);
    pointer.SetVertex(1, 2, 91);
    pointer.SetVertex(2, 0, 97);
    pointer.SetTriangleCount(1);
    pointer.SetTriangle(0, 0, 1, 2);
    pointer.dirty = 1;
    pointerMaterial.diffuseColor[0] = 0;
    pointerMaterial.diffuseColor[1] = 255;
    pointerMaterial.diffuseColor[2] = 255;
    pointer.batch.material = &pointerMaterial;
}

bool CHMDBankIndicator::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    hmd::QueueCopy(blits, art, x, y, hmd::kBankScale, hmd::kKeyed, mode);
    hmd::QueueCopy(blits, art, x + 22, y + 37, hmd::kLowerBankScale, hmd::kKeyed, mode);
    // The pointer turns against the roll: 30 degrees of roll gives -30, and 90 gives -75 after the
    // clamp.
    const double roll = -hmd::Degrees(plane->roll);
    if (std::isfinite(roll)) {
        const float b = std::clamp(float(roll), -kMaxBank, kMaxBank);
        if (b != lastBank) {
            Turn(pointer, b);
            lastBank = b;
        }
    }
    pointer.overlay = DrawList(mode);
    pointer.Draw();
    return true;
}

CHMDPitchRung::CHMDPitchRung(CGameWorld* world)
    : labels{CHMDDigit(world), CHMDDigit(world), CHMDDigit(world), CHMDDigit(world)},
      blits(hmd::FindBlitManager(world)) {
    poly.overlay = 1;
    poly.aspect = kAspect;
    for (CHMDDigit& d : labels) {
        d.SetSmall(true);
        d.SetColor(hmd::kRowLadder);
    }
}

// Sets the line topology and label anchors for one of three shapes; the vertex positions follow in
// UpdateDevice. The index pairs leave a gap in the middle of the horizon and of the rungs below
// it, while a rung above is one unbroken line. The anchors mirror each other left and right.
void CHMDPitchRung::SetShape(int32_t newShape) {
    struct Shape {
        int32_t vertices;
        std::initializer_list<uint16_t> lines;
        int32_t ax, ay;
    };
    static const Shape kShapes[3] = {
        {6, {0, 1, 1, 2, 3, 4, 4, 5}, 44, -3}, {4, {0, 1, 2, 3}, 54, 0}, {4, {0, 1, 1, 2, 2, 3}, 44, 3}};
    const Shape& s = kShapes[std::clamp(newShape, -1, 1) + 1];
    poly.SetVertexCount(s.vertices);
    poly.SetIndexCount(int32_t(s.lines.size()));
    int32_t i = 0;
    for (uint16_t v : s.lines) poly.SetIndex(i++, v);
    ax1 = -s.ax;
    ay1 = s.ay;
    ax2 = s.ax;
    ay2 = s.ay;
}

bool CHMDPitchRung::UpdateDevice(platform::Surface* art, int32_t mode) {
    // SetPosition of the marker raises firstDraw again, so a newly given material reaches the
    // batch here.
    if (firstDraw) {
        poly.batch.primitiveType = uint32_t(platform::device3d::PrimitiveType::LineList);
        poly.batch.material = material;
        firstDraw = 0;
    }
    // The sign of the pitch picks the shape; the initial shape of -2 matches none, so the first
    // draw always sets one.
    const int32_t newShape = (pitch > 0) - (pitch < 0);
    if (newShape != shape) {
        SetShape(newShape);
        shape = newShape;
    }
    poly.SetPosition(centreX, centreY);
    // Height of the rung relative to the marker, positive downward. With gamma 3 and pitch 5 it is
    // -21.3, so the line lies 21 units above the marker.
    const double dy = (double(gamma) - pitch) * kUnitsPerDegree;
    const int32_t y0 = hmd::Trunc(dy);
    // The end ticks point toward the horizon: down on a rung above it, up on a rung below it.
    if (shape > 0) {
        const int32_t xs[4] = {-35, -35, 35, 35}, ys[4] = {hmd::Trunc(dy + 7), y0, y0, hmd::Trunc(dy + 7)};
        for (int i = 0; i < 4; ++i) poly.SetVertex(i, xs[i], ys[i]);
    } else if (shape == 0) {
        const int32_t xs[4] = {-45, -10, 10, 45};
        for (int i = 0; i < 4; ++i) poly.SetVertex(i, xs[i], y0);
    } else {
        const int32_t xs[6] = {-35, -35, -20, 20, 35, 35};
        const int32_t tick = hmd::Trunc(dy - 7);
        const int32_t ys[6] = {tick, y0, y0, y0, y0, tick};
        for (int i = 0; i < 6; ++i) poly.SetVertex(i, xs[i], ys[i]);
    }
    poly.dirty = 1;
    poly.overlay = DrawList(mode);
    poly.Draw();
    if (pitch == 0) return true;

    // Labels carry no minus sign; the rung's shape tells above from below. Two digits are enough,
    // as a climb angle within 90 degrees puts no rung past 95.
    const int32_t magnitude = std::abs(pitch);
    // The digits are upright copies, so only their anchors turn with the bank. The vertical part
    // is scaled by the aspect before the turn.
    const double a = double(labelRoll) * kRadiansPerDegree, s = std::sin(a), c = std::cos(a);
    const int32_t ends[2][2] = {{ax1, ay1}, {ax2, ay2}};
    for (int e = 0; e < 2; ++e) {
        const double ax = ends[e][0], ay = ends[e][1];
        const int32_t X = hmd::Trunc(centreX + c * ax - s * (ay + dy) * kAspect);
        const int32_t Y = hmd::Trunc(centreY + s * ax + c * (ay + dy) * kAspect);
        labels[2 * e].SetDigit(magnitude / 10);
        labels[2 * e + 1].SetDigit(magnitude % 10);
        // Two 6-pixel glyphs, 7 apart, are centred on the anchor.
        labels[2 * e].SetPosition(X - 6, Y - 2);
        labels[2 * e + 1].SetPosition(X + 1, Y - 2);
    }
    for (CHMDDigit& d : labels) d.Draw(art, mode);
    return true;
}

CHMDFlightPathMarker::CHMDFlightPathMarker(CGameWorld* world)
    : rungs{CHMDPitchRung(world), CHMDPitchRung(world), CHMDPitchRung(world)}, blits(hmd::FindBlitManager(world)) {}

void CHMDFlightPathMarker::SetPosition(int32_t x, int32_t y, CMaterial* material) {
    pointX = x;
    pointY = y;
    positioned = 1;
    for (CHMDPitchRung& r : rungs) {
        r.material = material;
        r.firstDraw = 1;
    }
}

// Dot products with the right and down axes are sines, taken as degrees by the small-angle rule.
// Going 100 forward and 5 right gives 2.86 degrees, or 30 pixels. The clamps hold the marker
// within 106 pixels sideways and 66 vertically.
void CHMDFlightPathMarker::ComputeMarker() {
    const Vector3& v = plane->Velocity;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        horizontalOffset = verticalOffset = 0;
        // NaN is the signal on which PlaceRungs refuses to place the ladder.
        gamma = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // The floor avoids a division by zero: an aircraft at rest gets a centred marker and a climb
    // angle of 0.
    const double length = std::max(std::sqrt(Dot(v, v)), kMinSpeed);
    const Vector3 u{float(v.x / length), float(v.y / length), float(v.z / length)};
    const double side = std::clamp(kDegreesPerRadian * Dot(u, plane->right), -10.0, 10.0);
    const double vert = std::clamp(kDegreesPerRadian * Dot(u, plane->down), -7.5, 7.5);
    horizontalOffset = hmd::Trunc(side * kPixelsPerDegreeX);
    verticalOffset = hmd::Trunc(vert * kPixelsPerDegreeY);
    // A unit vector's down part may stray past 1 by rounding, where arcsine has no value.
    gamma = float(-std::asin(std::clamp(double(u.z), -1.0, 1.0)) * kDegreesPerRadian);
}

// The window is 15 degrees wide and open at one end, so it holds exactly three multiples of 5 and
// every rung gets a pitch. Gamma 3 gives 0, 5 and 10; gamma -3 gives -10, -5 and 0. At 2.5 the
// rung at -5 is left out and the one at 10 taken.
bool CHMDFlightPathMarker::PlaceRungs() {
    if (!std::isfinite(gamma)) return false;
    const int32_t g5 = hmd::Trunc(gamma) / 5 * 5;
    int32_t taken = 0;
    for (int32_t q = g5 - 10; q <= g5 + 10 && taken < kRungs; q += 5) {
        const double off = q - double(gamma);
        if (off > -7.5 && off <= 7.5) rungs[taken++].pitch = q;
    }
    const double bank = -hmd::Degrees(plane->roll);
    for (CHMDPitchRung& r : rungs) {
        r.centreX = pointX + horizontalOffset;
        r.centreY = pointY + verticalOffset;
        r.gamma = gamma;
        // Lines and labels take the same bank or both keep the old one, so they cannot come apart.
        // Unlike the pointer, the ladder turns without a limit.
        if (std::isfinite(bank)) {
            r.labelRoll = float(bank);
            Turn(r.poly, bank);
        }
    }
    return true;
}

bool CHMDFlightPathMarker::UpdateDevice(platform::Surface* art, int32_t mode) {
    if (!plane) return true;
    ComputeMarker();
    if (!PlaceRungs()) return true;
    markerX = pointX + horizontalOffset - 9;
    // Only the marker's copy is held at the top edge; the rungs keep the true centre.
    markerY = std::max(pointY + verticalOffset - 9, 0);
    hmd::QueueCopy(blits, art, markerX, markerY, hmd::kMarker, hmd::kKeyed, mode);
    for (CHMDPitchRung& r : rungs)
        if (!r.UpdateDevice(art, mode)) return false;
    return true;
}
