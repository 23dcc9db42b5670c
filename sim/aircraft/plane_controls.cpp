// From the pilot's inputs to the force model's commands, and the engine, fuel and boost of
// every aircraft: trims, mixing and response shaping, the altitude-and-heading autopilot, the
// loss of control that failures cause, the fuel burn with its range figures, the boost energy
// and the engine spool and wind sounds.
#include <algorithm>
#include <cmath>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/runtime.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kTrimLimit = 0.5f;
constexpr float kLevelPitchRate = 0.0625f;      // rad/s: below it the trim creeps
constexpr float kAutopilotBand = 2000.0f;       // ft from the held altitude
constexpr float kFullTank = 300.0f;             // lb of internal fuel
constexpr float kFlowScale = 420.69836f;        // per slug/ft^3: 1 at sea-level density
constexpr float kStarvationLimit = 30.0f;       // s on empty tanks before the flame-out
constexpr float kLowFuelCallInterval = 300.0f;  // s
constexpr uint32_t kKeyCockpitView = 0x70;

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }
float ClampAbs(float v, float limit) { return std::clamp(v, -limit, limit); }
// Finer control near the centre: the command squared, its sign kept.
float Shaped(float c) { return c * std::fabs(c); }

}  // namespace

// A voiceSide other than 0 or 1 hears nothing.
void CPlaneObject::PostVoice(const VoicePair& voice) {
    if (voiceSide == 0)
        SendMessage(kGroupSound, voice.firstSide, 0, 0, 0);
    else if (voiceSide == 1)
        SendMessage(kGroupSound, voice.secondSide, 0, 0, 0);
}

// The step is per call, not per second: full stick held with little pitch rate moves the trim from
// 0 to its 0.5 limit in 50 calls.
void CPlaneObject::TrimCreep() {
    if (std::fabs(bodyRates.y) < kLevelPitchRate) elevatorTrim += 0.01f * elevatorInput;
    elevatorTrim = ClampAbs(elevatorTrim, kTrimLimit);
}

void CPlaneObject::CaptureStickOffset() {
    if (captureRequest < 0.5f) return;
    // MixControls adds trim and input, so this makes the stick's present position the new aileron
    // centre.
    aileronTrim = -aileronInput;
    captureRequest = aileronInput;
}

// Under the autopilot the stick fades by a quarter a call: 1.0 falls to 0.42 in three calls unless
// renewed, below the 0.5 at which AutopilotHold lets go. Any fadLevel above 0 takes the controls
// away entirely.
void CPlaneObject::RelaxInputs() {
    if (autopilotOn && fadLevel == 0.0f) {
        elevatorInput *= 0.75f;
        aileronInput *= 0.75f;
    } else if (fadLevel > 0.0f) {
        elevatorInput = aileronInput = rudderInput = 0.0f;
    }
}

void CPlaneObject::MixControls() {
    const CGameWorld* world = World();
    // In a net game the world's setting counts only in developer mode. It scales the elevator
    // before the squaring below, so 0.5 leaves a quarter of the command.
    const float sensitivity = !world->netGame || world->developerMode ? world->altitudeSensitivity : 1.0f;
    elevatorCommand = Clamp1(elevatorTrim + elevatorInput) * sensitivity;
    aileronCommand = Clamp1(aileronTrim + aileronInput);
    rudderCommand = Clamp1(rudderInput);
    // Must stand between mixing and shaping: a holding autopilot replaces the three mixed
    // commands, and its own are then shaped like the pilot's.
    if (human) AutopilotHold();
    elevatorCommand = Shaped(elevatorCommand);
    aileronCommand = Shaped(aileronCommand);
    rudderCommand = Shaped(rudderCommand);
}

void CPlaneObject::AutopilotHold() {
    if (!autopilotOn) return;
    const bool holds = std::fabs(elevatorInput) <= 0.5f && std::fabs(aileronInput) <= 0.5f && damage <= damageLimit &&
                       std::fabs(position.z - apHoldDown) <= kAutopilotBand;
    // Letting go returns with the commands MixControls made from the stick, so the pilot has
    // control in the same call.
    if (!holds) {
        ShowPlaneMessage(overlayMessages[1]);
        PostVoice(kVoiceAutopilotOff);
        autopilotOn = 0;
        return;
    }
    // z points down, so below the held altitude this is positive for a positive gain, as is the
    // sink term that follows. The 0.9 limit keeps altitude error alone from using the full range.
    const float a = ClampAbs(-(apHoldDown - position.z) * apAltitudeGain, 0.9f);
    const float b = Clamp1(Velocity.z * apClimbGain);
    const float c = Clamp1(-bodyRates.y * apPitchDamping);
    const float e = Clamp1(a + b + c);
    // Slowly gathers the steady elevator that level flight needs, which remains when e reaches 0.
    // Even at e = 1 it takes 8000 calls to reach 0.8.
    apIntegral = ClampAbs(apIntegral + 0.0001f * e, 0.8f);
    elevatorCommand = apIntegral + e;

    // Turns the short way round: holding 3.0 rad at heading -3.0 gives 6.0, wrapped to -0.28.
    float d = apHoldHeading - heading;
    if (d > 3.14f)
        d -= 6.28f;
    else if (d < -3.14f)
        d += 6.28f;
    const float h = Clamp1(d * apHeadingGain);
    // Pulls the wings level against the heading term, so the bank settles in proportion to the
    // heading error and fades as the turn completes.
    const float r = Clamp1(-roll * apBankGain);
    const float p = Clamp1(-bodyRates.x * apRollDamping);
    aileronCommand = Clamp1(h + r + p);
    rudderCommand = -bodyRates.z;
}

void CPlaneObject::UpdateLossOfControl() {
    // The leak is in lb/s, since the burn multiplies it by dt. Other failure counts leave it
    // unchanged.
    if (powerFailures == 1)
        fuelLeak = 0.1f;
    else if (powerFailures == 2)
        fuelLeak = 1.5f;
    const float now = ExecuteList()->clock;
    // After a flame-out the deadline lies ten seconds ahead, set by UpdateFuelAndBoost. From then
    // on the stick is thrown over every half second, with the roll side drawn afresh each time.
    if ((computerFailures > 1 || engineFire || !engineRunning) && failureDeadline < now) {
        lossOfControl = 1;
        elevatorInput = -1.0f;
        aileronInput = platform::Rand() % 100 < 50 ? 1.0f : -1.0f;
        failureDeadline += 0.5f;
    }
    // Comes after the check above, so boost clears the flag in the same call, even with the engine
    // stopped.
    if (lossOfControl && boostOn && !engineFire && computerFailures < 2) lossOfControl = 0;
    engineFireWas = engineFire;
}

void CPlaneObject::UpdateFuelAndBoost(float dt) {
    CGameWorld* world = World();
    const float now = ExecuteList()->clock;
    // Boost.
    if (boostOn) {
        boostEnergy -= std::min(netClockStep, 1.0f);
        if (!boostWasOn) SendMessage(kGroupSound, kSoundBoostOn, 0, 0, 0);
    } else if (boostWasOn) {
        SendMessage(kGroupSound, kSoundBoostOff, 0, 0, 0);
    }
    // Taken before the cut-off below, so a boost that runs dry here still sounds its end on the
    // next call.
    boostWasOn = boostOn;
    if (boostEnergy <= 0.0f || world->netGame) {
        boostOn = 0;
        boostEnergy = 0.0f;
    }

    // Burn: the throttle's flow scaled by the air density; idle burns as a tenth.
    float flow = 0.0f;
    if (!fuelFlowOff) {
        const float t = throttle <= 0.0f ? 0.1f : throttle;
        flow = airDensity * kFlowScale * t * (throttle <= 0.875f ? fuelFlowNormal : fuelFlowHigh);
    }
    const float burn = fuelLeak * dt + flow * dt;
    if (externalFuel > 0.0f) {
        externalFuel -= burn;
        // The external tank tops up the internal one only if it can fill it whole: 500 external
        // and 100 internal become 300 and 300, while 150 external is simply burned first.
        if (externalFuel >= 0.0f && internalFuel < kFullTank && externalFuel - (kFullTank - internalFuel) > 0.0f) {
            externalFuel -= kFullTank - internalFuel;
            internalFuel = kFullTank;
        }
        if (externalFuel < 0.0f) externalFuel = 0.0f;
    } else {
        internalFuel -= burn;
        if (internalFuel > 0.0f) {
            starvationTime = 0.0f;
        } else {
            internalFuel = 0.0f;
            // Counts clock time since the last run; any internal fuel left after a burn resets it.
            starvationTime += now - LastRunTime();
            if (starvationTime > kStarvationLimit && engineRunning) {
                failureDeadline = now + 10.0f;
                if (human) {
                    PostVoice(kVoiceFlameOut);
                    if (viewKind == 1) {
                        SendMessage(kGroupInput, kInputKeyDown, kKeyCockpitView, 0, 0);
                        SendMessage(kGroupInput, kInputKeyUp, 0, 0, 0);
                    }
                }
                engineRunning = 0;
            }
        }
    }

    // Range and endurance.
    const Vector3 toHome{homePoint.x - position.x, homePoint.y - position.y, homePoint.z - position.z};
    const float miles = VecLength(toHome) / 5280.0f;
    const float mph = speed * 0.6818182f;
    // Zero on the ground or at walking pace avoids dividing by almost no speed. 10 miles at 300
    // mph give 2 minutes.
    minutesToHome = mph <= 5.0f || onGround ? 0.0f : miles / mph * 60.0f;
    const float fuel = internalFuel + externalFuel;
    // Flow is in lb/s and leaves the leak out: 300 lb at 0.5 lb/s give 10 minutes.
    enduranceMinutes = flow <= 0.0f ? 99.0f : std::clamp(fuel / flow / 60.0f, -99.0f, 99.0f);
    fuelToHome = cruiseFuelFlow * minutesToHome * 60.0f;
    if (!human) {
        // Keeps back the trip home and four rounds of gun kind 4; FireAiGuns and FireAiCannon hold
        // fire unless this is above 0.
        fuelMargin = fuel - (4.0f * kindFuelCost[4] + fuelToHome);
    } else if (enduranceMinutes < 10.0f && now - lowFuelCallTime > kLowFuelCallInterval) {
        lowFuelCallTime = now;
        SendMessage(kGroupSound, voiceSide == 1 ? kVoiceLowFuel.secondSide : kVoiceLowFuel.firstSide, 0, 0, 0);
    }
}

void CPlaneObject::UpdateEngineSpool() {
    const float V = VecLength(Velocity);
    // Is 0 at the low speed and 1 at the high one, and may go beyond either; the target is clamped
    // afterwards.
    const float band = (V - spoolSpeedLow) / (spoolSpeedHigh - spoolSpeedLow);
    float target, rate;
    if (engineSoundMode) {
        target = throttle + 0.065f * band;
        rate = spoolRateB;
    } else {
        target = 0.5f * throttle + 0.4f * band;
        rate = spoolRateA;
    }
    target = std::clamp(target, 0.0f, 1.0f);
    if (engineRunning) {
        // Closes the fraction `rate` of the gap on each call, whereas a stopped engine loses a
        // fixed `rate` per call down to the 0.12 floor.
        engineSpool = target * rate + (1.0f - rate) * engineSpool;
    } else {
        throttle = 0.0f;
        engineSpool -= rate;
        if (engineWasRunning) {
            if (!engineFire) SendMessage(kGroupSound, kSoundEngineStop, 0, 0, 0);
            SendMessage(kGroupSound, kSoundEngineStopped, 0, FloatWord(-175.0f), 0);
        }
    }
    engineWasRunning = engineRunning;
    if (engineSpool < 0.12f) engineSpool = 0.12f;
    // Compared with the last value recorded, not the last call's, so a slow drift still adds up to
    // an update.
    if (std::fabs(engineSpool - spoolSent) > 0.01f) {
        spoolSent = engineSpool;
        if (engineRunning) SendMessage(kGroupSound, kSoundEngineSpool, 0, FloatWord(engineSpool), 0);
    }

    // The wind is heard from the cockpit, and only at speed.
    float w = 1.0f - V / windSpeedRef;
    if (w > 1.0f) w = 1.0f;
    if (w < 0.4f)
        w = 0.0f;
    else if (w < 0.6f)
        w = 0.3f;
    if (std::fabs(w - windLevel) > 0.01f) {
        windLevel = w;
        const CViewCamera* camera = scene ? scene->camera1.get() : nullptr;
        if (camera && camera->owner == this && viewKind == 1) {
            const auto level = static_cast<int32_t>(w * -1000.0f);  // w is 0 to 1
            SendMessage(kGroupSound, kSoundWindLevel, static_cast<uint32_t>(level), 0, 0);
        }
    }
}
