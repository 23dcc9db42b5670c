#pragma once
// The base of every force model (aircraft, carrier, tool, munition, boat): the default
// coefficients the concrete models use, and the reader of the per-type aero data file, which
// fills the model and its owner. The numbers in brackets are the file's positions of a field.
#include <cstdint>

#include "app/math/vector_math.h"

class CMovingObject;
namespace aero {
class ValueTable;
}

inline constexpr const char* kAeroDataArchive = "SkyrendData\\AeroData.hrk";

class CForce {
public:
    // Stores the owner (null for none) and the defaults.
    explicit CForce(CMovingObject* owner);
    // Clears the owner link; nothing else.
    virtual ~CForce();
    CForce(const CForce&) = delete;
    CForce& operator=(const CForce&) = delete;

    // Reads the aero data member `member` of "SkyrendData\AeroData.hrk" into the model and its
    // owner; 1 when the archive and the member were opened (an end mark other than "AllDone"
    // is reported and the values stay), else 0 after a report, everything left as it was.
    virtual int ReadAeroData(const char* member);
    // Adds the model's force and moment to the owner's sums.
    virtual void ApplyForces() = 0;
    // The aircraft and carrier models compute into the four outputs; the base computes nothing.
    virtual void ComputeForces(Vector3* force, Vector3* moment, float* scalar, Vector3* vector);

    uint32_t errorFlag = 0;  // set when the concrete model could not read its data: no forces
    float commandedLoad = 0.0f;
    float commandedLift = 0.0f;
    float angleOfAttack = 0.0f;
    float liftAtZeroAlpha = 0.0f;     // [387]
    float pushLoadGain = 0.0f;        // [365] g per unit of negative elevator command
    float pullLoadGain = 0.0f;        // [366] g per unit of positive elevator command
    float wingArea = 0.0f;            // [371] ft^2
    float extraDragArea = 0.0f;       // [372] ft^2
    float seaLevelPower = 0.0f;       // [373] hp
    float powerLapse = 0.0f;          // [374] hp per ft above ratedAltitude
    float zeroLiftDrag = 0.0f;        // [375]
    float extraDragFactor = 0.0f;     // [376]
    float maxLift = 0.0f;             // maximum lift coefficient of the step
    float inducedDragDivisor = 0.0f;  // [377]
    float gearDrag = 0.0f;            // drag area of the extended gear
    float sideForceGain = 0.0f;       // [378] per ft/s of sideways body velocity
    float spareCoefficientA = 0.0f;   // [379]
    float rollGain = 0.0f;            // [380] 1/s
    float rollPressureLow = 0.0f;     // [381] lb/ft^2
    float rollRateLow = 0.0f;         // [382] rad/s
    float rollPressureHigh = 0.0f;    // [383]
    float rollRateHigh = 0.0f;        // [384]
    float sideslipRollGain = 0.0f;    // [385]
    float spareCoefficientB = 0.0f;   // [386]
    float workingBlock[10] = {};      // per-step values of the aircraft model
    float ratedAltitude = 0.0f;       // [388] ft
    float baseMaxLift = 0.0f;         // [389] flaps up
    float spareCoefficientC = 0.0f;   // [390]
    // [391] to [394], then one the file does not give, then [395] to [402].
    float coefficients[13] = {30.0f, 1.0f, 0.35f, 5.731f, 1.0f, 1.0f, 1.0f, 0.087f, 0.5f, 10.0f, 10.0f, 10.0f, 10.0f};
    float brakeDragFactor = 20.0f;                // [403] drag area per unit of brake position
    float lastCoefficients[2] = {20.0f, 250.0f};  // [404], [405]
    CMovingObject* owner;

private:
    // Where the file's force values go.
    void BindAeroValues(aero::ValueTable& table);
};
