// The way home: a left-hand overhead pattern to the home runway (approach, initial, break,
// downwind, base, final), the landing roll, the taxi to the airbase's taxi point and the
// removal of the stopped aircraft from play. Members of a flight run in wider and break later
// by their place in it. A mission may also set a phase of 6 or more, flown by a direct law.
#include <bit>
#include <cmath>

#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "sim/ai/manoeuvre_math.h"

using namespace manoeuvre;

namespace {

enum Phase { kApproach = -1, kInitial = 0, kRunIn = 1, kBreak = 2, kDownwind = 3, kBase = 4, kFinal = 5, kDirect = 6 };

enum LandingParam {
    kApproachSpeed = 121,  // ft/s
    kPatternSpeed = 122,
    kFinalSpeed = 123,
    kDirectAccelGain = 124,  // 124 to 138: the direct law's gains
    kDirectDownGain = 125,
    kDirectPitchIntegralGain = 126,
    kDirectPitchRateGain = 127,
    kDirectSideGain = 128,
    kDirectRollRateGain = 129,
    kDirectRollGain = 130,
    kDirectSideslipGain = 131,
    kDirectYawRateGain = 132,
    kDirectYawIntegralGain = 133,
    kDirectSpeedGain = 134,
    kDirectPitchGain = 135,
    kDirectHeightGain = 136,
    kDirectSinkGain = 137,
    kDirectSideRateGain = 138,
    kTurnRadiusReduction = 139,  // ft
    kDriftCorrectionTime = 140,  // s
    kPitchIntegrator = 201,      // TakeoffPitchTrim
    kRollIntegrator = 202,       // TakeoffRollTrim
};

// Words of LandingWork and ApproachWork.
constexpr int kTaxiPointWord = 3;  // 3 to 5: the airbase query's taxi point, as float bits
constexpr int kTouchedDownWord = 8;
constexpr int kSteeringDoneWord = 10;
constexpr int kBreakTime = 0;
constexpr int kBreakCentre = 1;  // 1 to 3
constexpr int kLastOffset = 4;   // 4 to 6

constexpr float kOutOfRange = 15.0f * kFeetPerMile;
constexpr float kEntryRange = 12.0f * kFeetPerMile;
constexpr float kFollowRange = 2640.0f;  // ft to the guidance point
constexpr float kGlideRise = 0.01894f;   // 100 ft of height per mile
constexpr float kFlareHeight = 100.0f;   // ft above the home point
constexpr float kTouchHeight = 10.0f;
constexpr float kTaxiSpeed = 15.0f;       // ft/s
constexpr float kTaxiArrival = 1250.0f;   // ft
constexpr float kStoppedSpeed = 10.0f;    // ft/s
constexpr float kMinSteerRange = 500.0f;  // ft: a nearer target is pushed out to this
constexpr float kDefaultTurnOffset = 2640.0f;
constexpr float kInverseG = 0.031085f;
constexpr float kFlapStep = 0.001f;

// One step of the landing: the home geometry and what the phase code chose.
class LandingStep {
public:
    explicit LandingStep(CControl& pilot) : c_(pilot), plane_(Aircraft(pilot)), P(plane_.position) {
        H = Vector3{c_.HomeParams[0], c_.HomeParams[1], c_.HomeParams[2]};
        R = Vector3{c_.HomeParams[3], c_.HomeParams[4], c_.HomeParams[5]};
        rHat = Unit(R);
        r = Unit(Horizontal(R));
        l = Vector3{r.y, -r.x, 0.0f};
        dist = Distance(H, P);
        lateral = 300.0f + 60.0f * static_cast<float>(c_.FlightPosition - 1);
        turnOffset = c_.ApproachLegs[1];
        if (!(turnOffset > 0.0f)) {
            ReportDataFaultOnce(c_, kFaultTurnOffset, "its approach turn offset is 0 or below; it turns at 2640 ft");
            turnOffset = kDefaultTurnOffset;
        }
        patternZ = H.z - c_.ApproachLegs[3];
        T = c_.SteerTarget;
    }

    void Run() {
        if (dist > kOutOfRange) c_.HomeKind = kApproach;
        switch (c_.HomeKind) {
            case kApproach: Approach(); break;
            case kInitial: Initial(); break;
            case kRunIn: RunIn(); break;
            case kBreak: BreakTurn(); break;
            case kDownwind: Downwind(); break;
            case kBase: BaseTurn(); break;
            case kFinal: Final(); break;
            default: break;  // 6 and up: the direct law flies the kept target
        }
        c_.SteerTarget = T;
        if (c_.LandingWork[kSteeringDoneWord]) return;
        if (c_.HomeKind < kDirect)
            SteerToPoint();
        else
            DirectLaw();
    }

private:
    const float* Params() const { return c_.AIParams; }

    void Choose(const Vector3& velocity, const Vector3& forward, const Vector3& right) {
        c_.SteerVel = velocity;
        c_.SteerFwd = forward;
        c_.SteerRight = right;
    }
    Vector3 LevelRight(const Vector3& forward) const { return Unit(Cross(forward, c_.WorldUp)); }
    // The right axis of a left turn of radius L1 at `speed`: the right wing raised.
    Vector3 LeftTurnRight(const Vector3& forward, float turnSpeed) const {
        return Unit(LevelRight(forward) + (turnSpeed * turnSpeed * kInverseG / turnOffset) * c_.WorldUp);
    }
    // Pattern height, raised 100 ft a mile beyond 10000 ft out.
    float GlideHeight() const { return patternZ - (dist > 10000.0f ? kGlideRise * (dist - 10000.0f) : 0.0f); }

    // The computer-flown leader's guidance point, when it is close: fly it.
    bool Follow() {
        CPlaneObject* leader = plane_.leader;
        if (!leader || !(leader->pilotInputLevel < 1.0f) || Distance(plane_.fadPoint, P) >= kFollowRange) return false;
        T = plane_.fadPoint;
        Choose(plane_.fadPointVelocity, plane_.fadPointForward, plane_.fadPointRight);
        const Vector3 o = CutTo(plane_.fadPoint - P, 1000.0f);
        speed = Length(leader->Velocity) + 0.03f * (Dot(plane_.forward, o) - 120.0f);
        return true;
    }

    void Approach() {
        if (!Follow()) {
            const Vector3 u = Unit(Horizontal(H - P));
            const float along = Dot(u, r);
            T = H - (8.0f * kFeetPerMile) * u - ((2.0f - 2.0f * along) * kFeetPerMile) * r;
            float z = GlideHeight();
            z = std::fmin(z, P.z + 2000.0f);
            z = std::fmax(z, -20000.0f);
            T.z = std::fmax(z, P.z - 1000.0f);
            // Round H, across the line to it; nothing to swing by on the landing line itself.
            const Vector3 w = Unit(Cross(Unit(Cross(r, u)), u));
            Choose(Params()[kApproachSpeed] * w, w, LevelRight(w));
        }
        Vector3 entry = H - lateral * l;
        entry.z = -c_.ApproachLegs[3];
        if (Dot(Unit(entry - P), r) > 0.92f && dist < kEntryRange) c_.HomeKind = kInitial;
    }

    void Initial() {
        if (!Follow()) {
            const float abeam = std::fabs(Dot(r, H - P));
            T = H - abeam * r + 1000.0f * r - lateral * l;
            T.z = std::fmin(GlideHeight(), P.z + 500.0f);
            Choose(Params()[kApproachSpeed] * r, r, LevelRight(r));
        }
        Vector3 entry = H - lateral * l;
        entry.z = patternZ;
        const float cosine = Dot(Unit(entry - P), r);
        if (Distance(entry, P) < 1000.0f && cosine < 0.915f) {
            c_.ApproachWork[kBreakTime] = plane_.LastRunTime();
            c_.HomeKind = kRunIn;
        } else if (cosine < 0.91f) {
            c_.HomeKind = kApproach;
        }
    }

    void RunIn() {
        const Vector3& V = plane_.Velocity;
        T = P + 500.0f * Unit(Horizontal(V));
        T.z = patternZ - V.z;
        Choose(Params()[kApproachSpeed] * rHat, plane_.forward, plane_.right);
        const float delay = c_.ApproachSlope[0] + static_cast<float>(c_.FlightPosition - 1) * c_.ApproachSlope[1];
        if (plane_.LastRunTime() > c_.ApproachWork[kBreakTime] + delay) {
            Vector3 centre = P + turnOffset * l;
            centre.z = patternZ + 100.0f;
            c_.ApproachWork[kBreakCentre] = centre.x;
            c_.ApproachWork[kBreakCentre + 1] = centre.y;
            c_.ApproachWork[kBreakCentre + 2] = centre.z;
            c_.HomeKind = kBreak;
        }
    }

    void BreakTurn() {
        const float* w = c_.ApproachWork + kBreakCentre;
        const Vector3 centre{w[0], w[1], w[2]};
        const Vector3 e = Unit(P - centre);
        const float across = std::fmin(std::fabs(Dot(l, H - P)) / (2.0f * turnOffset), 1.0f);
        T = centre + (turnOffset - Params()[kTurnRadiusReduction]) * e;
        const float z = patternZ + 200.0f * across - plane_.Velocity.z;
        T.z = 2.0f * z - P.z;  // the height error doubled
        const Vector3 forward = Unit(Cross(c_.WorldUp, e));
        const float v = Params()[kPatternSpeed];
        Choose(v * forward, forward, LeftTurnRight(forward, v));
        if (Dot(Unit(Horizontal(plane_.forward)), r) < -0.9962f) c_.HomeKind = kDownwind;
    }

    void Downwind() {
        const float offset = CControl::ClampSymmetric(2.0f * turnOffset - Dot(l, H - P), 200.0f);
        T = P + offset * l;
        T.z = patternZ + 200.0f;
        Choose(-Params()[kPatternSpeed] * r, -r, LevelRight(-r));
        // Gear and flaps go down here by their own motions.
        if (plane_.gearCommand < 1.0f) {
            plane_.gearDown = 1;
            plane_.gearMotionRunning = plane_.StartPartMotion(1, 0.0f, 0.0f, 0, 0);
            plane_.gearCommand = 1.0f;
            if (plane_.gearMotionRunning) plane_.gearPosition = 1.0f;
        }
        if (plane_.flapCommand < 0.5f) {
            plane_.flapMotionRunning = plane_.StartPartMotion(3, 0.0f, 0.0f, 0, 0);
            plane_.flapCommand = 0.5f;
            if (plane_.flapMotionRunning) plane_.flapPosition = 0.5f;
        }
        const Vector3 baseCentre = H - kFeetPerMile * r + turnOffset * l;
        if (Dot(Unit(P - baseCentre), r) < 0.0f) c_.HomeKind = kBase;
    }

    void BaseTurn() {
        const Vector3 centre = H - kFeetPerMile * r + turnOffset * l;
        const Vector3 e = Unit(P - centre);
        const Vector3 t = Unit(Vector3{e.y, -e.x, 0.0f});
        T = centre + (turnOffset - Params()[kTurnRadiusReduction]) * e + 50.0f * t;
        const float za = patternZ + 200.0f;
        const float zb = std::fmax(H.z - kFeetPerMile * rHat.z, za);
        const float blend = Clamp01(Dot(e, Unit(Cross(-rHat, Vector3{0.0f, 0.0f, 1.0f}))));
        T.z = (1.0f - blend) * za + blend * zb - plane_.Velocity.z;
        const float v = Params()[kPatternSpeed];
        Choose(v * t, t, LeftTurnRight(t, v));
        if (Distance(P, H - kFeetPerMile * rHat) < 500.0f) c_.HomeKind = kFinal;
    }

    void Final() {
        int32_t* work = c_.LandingWork;
        if (plane_.gearCommand < 1.0f) {
            plane_.gearDown = 1;
            plane_.gearCommand = 1.0f;
        }
        bool chose = false;
        bool past = false;
        if (!work[kTouchedDownWord]) {
            chose = true;
            if (plane_.flapCommand < 1.0f) plane_.flapCommand = std::fmin(plane_.flapCommand + kFlapStep, 1.0f);
            past = Dot(H - P, rHat) < 0.0f;
            T = past ? H + dist * Horizontal(rHat) + 100.0f * rHat : H - dist * rHat + 100.0f * rHat;
            // Aim off by the drift across the approach line.
            const Vector3& V = plane_.Velocity;
            T = T - Params()[kDriftCorrectionTime] * (V - Dot(V, rHat) * rHat);
            float z = 2.0f * T.z - P.z;
            if (dist < 2640.0f) z = std::fmax(z, patternZ + 200.0f);
            z = std::fmin(z, P.z + 200.0f);
            speed = Params()[kFinalSpeed];
            const float height = H.z - P.z;
            if (height < kFlareHeight) z -= 2.0f * V.z;
            if (height < kTouchHeight) {
                z = H.z;
                speed = 0.8f * Params()[kFinalSpeed];
            }
            T.z = z;
        }
        if (plane_.onGround) {
            const Vector3 taxi = TaxiPoint();
            if (!work[kTouchedDownWord]) {
                chose = true;
                T = taxi;
                speed = kTaxiSpeed;
            } else {
                plane_.brakeCommand = 1.0f;
                T = P + 0.01f * plane_.forward;
                plane_.rudderInput = 0.0f;
                plane_.throttle = 0.0f;
                work[kSteeringDoneWord] = 1;
            }
            if (Distance(T, P) < kTaxiArrival) work[kTouchedDownWord] = 1;
            if (plane_.speed < kStoppedSpeed) TakeOutOfPlay();
        }
        // A bounce after the roll-out keeps the previous steering target.
        if (!work[kSteeringDoneWord] && chose) {
            const Vector3 along = past ? r : rHat;
            Choose(speed * along, along, LevelRight(along));
        }
    }

    // The airbase under the aircraft gives the taxi point (zero where its record has none).
    Vector3 TaxiPoint() {
        int32_t baseId = 0, approach = 0;
        float height = 0.0f;
        Vector3 taxi{};
        if (plane_.scene) plane_.scene->FindAirbaseAt(P, baseId, approach, height, taxi);
        int32_t* words = c_.LandingWork + kTaxiPointWord;
        words[0] = std::bit_cast<int32_t>(taxi.x);
        words[1] = std::bit_cast<int32_t>(taxi.y);
        words[2] = std::bit_cast<int32_t>(taxi.z);
        return taxi;
    }

    // The stopped aircraft leaves the world and counts as destroyed; a player watching it from
    // outside gets the view of his own aircraft back.
    void TakeOutOfPlay() {
        if (!plane_.human && plane_.scene) {
            ObjectNode* objects = plane_.scene->CollectObjectsByMask(kCategoryAircraft);
            for (ObjectNode* node = objects; node; node = node->next) {
                auto* other = dynamic_cast<CPlaneObject*>(node->object);
                if (!other || !other->human) continue;
                if (other->viewTarget == &plane_) {
                    other->viewTarget = other;
                    other->SetViewWordA(0);
                }
                break;
            }
            FreePtrNodeList(&objects);
        }
        plane_.position = {-1000000.0f, -1000000.0f, -20000.0f};
        plane_.positionDouble[0] = plane_.positionDouble[1] = -1000000.0;
        plane_.positionDouble[2] = -20000.0;
        plane_.damage = plane_.damageLimit * 1.1f;
    }

    void SteerToPoint() {
        Vector3 target = T;
        if (Distance(target, P) < kMinSteerRange) target = P + kMinSteerRange * Unit(target - P);
        c_.SteerToTarget(c_.SteerOut, target, c_.SteerVel, c_.SteerFwd, c_.SteerRight);
        plane_.aileronInput = c_.SteerOut.x - plane_.bodyRates.x;
        plane_.elevatorInput = c_.SteerOut.y;
        plane_.throttle = c_.SteerOut.z;
    }

    void DirectLaw() {
        const float* a = Params();
        const Vector3& f = plane_.forward;
        Vector3 o = CutTo(T - P, 1000.0f);
        o = o - Dot(f, o) * f;
        o = CutTo(0.0015f * o, 1.0f);
        const Vector3 body{Dot(f, o), Dot(plane_.right, o), Dot(plane_.down, o)};
        const float p = plane_.bodyRates.x, q = plane_.bodyRates.y, yawRate = plane_.bodyRates.z;
        float* last = c_.ApproachWork + kLastOffset;

        const float x = Clamp1(a[kDirectDownGain] * body.z + a[kDirectHeightGain] * (T.z - P.z) -
                               a[kDirectSinkGain] * plane_.Velocity.z);
        float& pitchIntegral = c_.AIParams[kPitchIntegrator];
        pitchIntegral = CControl::ClampSymmetric(pitchIntegral + a[kDirectPitchIntegralGain] * x, 0.25f);
        plane_.elevatorInput =
            Clamp1(-x - Clamp1(a[kDirectPitchRateGain] * q) - a[kDirectPitchGain] * plane_.pitch - pitchIntegral);

        const float y = Clamp1(body.y - last[1]);
        plane_.aileronInput = Clamp1(Clamp1(-a[kDirectRollGain] * plane_.roll - a[kDirectRollRateGain] * p) +
                                     Clamp1(a[kDirectSideRateGain] * y + a[kDirectSideGain] * body.y));

        const float beta = plane_.sideslipSense;
        const float r0 = Clamp1(a[kDirectSideslipGain] * beta + a[kDirectYawRateGain] * yawRate);
        float& yawIntegral = c_.AIParams[kRollIntegrator];
        yawIntegral = Clamp1(yawIntegral + a[kDirectYawIntegralGain] * beta);
        plane_.rudderInput = Clamp1(-r0 - yawIntegral);

        const float demand = CControl::ClampSymmetric(
            a[kDirectSpeedGain] * (speed - plane_.speed) - a[kDirectAccelGain] * plane_.bodyAccel.x, 0.25f);
        plane_.throttle = Clamp01(plane_.throttle + demand);
        last[0] = body.x;
        last[1] = body.y;
        last[2] = body.z;
    }

    CControl& c_;
    CPlaneObject& plane_;
    const Vector3 P;
    Vector3 H, R, rHat, r, l;
    float dist = 0.0f;
    float lateral = 0.0f;     // ft right of the landing line, by the place in the flight
    float turnOffset = 0.0f;  // L1
    float patternZ = 0.0f;    // down coordinate of the pattern height
    Vector3 T;                // the step's target point
    float speed = 0.0f;       // the speed the direct law holds; a phase without one leaves 0
};

}  // namespace

void CControl::FlyHome() { LandingStep(*this).Run(); }
