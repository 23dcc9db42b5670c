/*
 * Opens the force-feedback stick, creates its effects, retunes two of them while they exist, and
 * tears everything down again. StartForceFeedback ties a new object to the world and runs
 * InitForceFeedback, which opens the stick through FFOpenStick and fills the effect pointers; the
 * stick effect object is made only if that succeeds. SetBuffet and SetShaker share effectRecord as
 * working space, each refilling it from its own effect first. Teardown clears the raw effect
 * pointers before it drops the device, and drops the device before the system.
 */
#include "app/force/force_feedback.h"

#include <cmath>
#include <string>

#include "app/force/stick_effect_object.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"

namespace {

constexpr uint32_t kCooperativeExclusiveBackground = 9;

std::string EffectPath(const CForceFeedbackObject* object, const char* file) {
    // The root is joined without a separator, so a dataRoot that is not empty has to end with its
    // own.
    std::string root = object->world ? std::string(object->world->dataRoot) : std::string();
    return platform::ResolveGamePath(root + ".\\StickEffects\\" + file);
}

// File and built-in effects get a second attempt when the first fails; each failure is
// reported.
uint32_t CreateFileEffect(CForceFeedbackObject* object, const char* file, platform::HapticEffect** slot) {
    std::string path = EffectPath(object, file);
    uint32_t code = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        code = platform::CreateEffectFromFile(object->device.get(), path, slot);
        if (code == platform::kHapticOk) return code;
        MessageReport("SWFF_Hosat::Error creating a VFX Effect");
    }
    // Reached only after both attempts have failed; the code is that of the second.
    return code;
}

void CreateRom(CForceFeedbackObject* object) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (platform::CreateRomEffect(object->device.get(), platform::kRomEffectConstantPush, 1000, 100, 0, -1,
                                      &object->romEffect) == platform::kHapticOk)
            return;
        MessageReport("SWFF_Hosat::Error creating ROM Effect");
    }
}

// The creation result is dropped, so a periodic effect that fails does not stop InitForceFeedback.
void CreatePeriodic(CForceFeedbackObject* object, int kind, uint32_t durationUs, uint32_t periodUs, uint32_t magnitude,
                    platform::HapticEffect** slot) {
    platform::CreatePeriodicEffect(object->device.get(), kind, durationUs, periodUs, 4500, magnitude, 0, 0, 0, 0, 0, -1,
                                   slot);
}

// Reads an effect's periodic parameters into the record.
void ReadRecord(const platform::HapticEffect* effect, PeriodicRecord& record) {
    const platform::HapticEffectParams& p = effect->Parameters();
    // The record holds the magnitude without its sign: -2500 is read as 2500, and WriteRecord
    // would put it back as positive.
    record.magnitude = static_cast<uint32_t>(p.magnitude < 0 ? -p.magnitude : p.magnitude);
    record.offset = p.offset;
    record.phase = p.phase;
    record.period = p.periodUs;
}

void WriteRecord(platform::HapticEffect* effect, const PeriodicRecord& record) {
    // Starting from the effect's current parameters preserves those the record does not carry.
    platform::HapticEffectParams p = effect->Parameters();
    p.magnitude = static_cast<int32_t>(record.magnitude);
    p.offset = record.offset;
    p.phase = record.phase;
    p.periodUs = record.period;
    effect->SetParameters(p);
}

// Gives the period in microseconds, rounded to the nearest: 10 Hz is 100000 and 3 Hz is 333333.
// The frequency must be above zero; both callers keep it between 1 and 1000000, so the period
// stays in that range too.
uint32_t PeriodFor(double frequency) { return static_cast<uint32_t>(1000000.0 / frequency + 0.5); }

}  // namespace

// Only clears the pointers and destroys nothing. An effect pointer added to the object belongs in
// this list, or it would still be set after the device is gone.
void CForceFeedbackObject::ForgetEffects() {
    for (platform::HapticEffect** slot :
         {&gun1Effect, &gun2Effect, &cannonEffect, &buffetEffect, &shakerEffect, &impactEffect, &romEffect, &bumpEffect,
          &stickShakerEffect, &stickForceEffect, &switchClickEffect, &touchdownEffect})
        *slot = nullptr;
}

void CForceFeedbackObject::StopAll() {
    for (platform::HapticEffect* effect :
         {gun2Effect, buffetEffect, gun1Effect, shakerEffect, impactEffect, romEffect, bumpEffect, stickShakerEffect,
          stickForceEffect, switchClickEffect, touchdownEffect})
        if (effect) effect->Stop();
}

void CForceFeedbackObject::SetBuffet(float value) {
    if (!buffetEffect) return;
    ReadRecord(buffetEffect, effectRecord);
    double scaled = std::trunc(static_cast<double>(value) * 40.0);
    // Below 10 Hz, and any value that is not a number, buffets at 10 Hz.
    double frequency = scaled >= 10.0 ? std::fmin(scaled, 1000000.0) : 10.0;
    uint32_t period = PeriodFor(frequency);
    // The frequency was cut to whole hertz, so small changes of the input write nothing: 0.5 and
    // 0.51 both give 20 Hz, a period of 50000.
    if (period == effectRecord.period) return;
    effectRecord.period = period;
    WriteRecord(buffetEffect, effectRecord);
}

void CForceFeedbackObject::SetShaker(float value) {
    if (!shakerEffect) return;
    ReadRecord(shakerEffect, effectRecord);
    // t is 0 at the high input and 1 at the low one, and is not clamped between them. The
    // frequency therefore runs from the base up to twice the base as the input falls: base 10 with
    // t 0.5 gives 15 Hz, a period of 66667.
    float t = (shakerHighInput - value) / (shakerHighInput - shakerLowInput);
    double frequency = std::trunc(shakerBaseFrequency * t + shakerBaseFrequency + 0.5);
    // Written as a negated test so that a frequency that is not a number also becomes 1 Hz. If the
    // two input limits are equal, t is infinite or not a number, and the bounds here and on the
    // level keep the integer conversions in range.
    if (!(frequency >= 1.0)) frequency = 1.0;
    frequency = std::fmin(frequency, 1000000.0);
    uint32_t period = PeriodFor(frequency);
    double magnitude = std::trunc((shakerHighMagnitude - (shakerHighMagnitude - shakerLowMagnitude) * t + 0.5) * 100);
    uint32_t level = magnitude > 0.0 ? static_cast<uint32_t>(std::fmin(magnitude, 1e9)) : 0;
    if (period == effectRecord.period && level == effectRecord.magnitude) return;
    effectRecord.period = period;
    effectRecord.magnitude = level;
    WriteRecord(shakerEffect, effectRecord);
}

uint32_t FFOpenStick(void* window, const HapticSystemFactory& factory, std::unique_ptr<platform::HapticSystem>* system,
                     std::unique_ptr<platform::HapticDevice>* device, uint32_t cooperativeFlags) {
    (void)cooperativeFlags;  // the stick is always the game's alone while it is open
    // The window is only tested for presence here; nothing below uses it.
    if (!window || !factory || !system || !device) return platform::kHapticInvalidArgument;
    std::unique_ptr<platform::HapticSystem> opened;
    uint32_t code = factory(opened);
    if (code != platform::kHapticOk) return code;
    if (!opened) return platform::kHapticFailed;
    // Declared after the system, so on an early return the stick is destroyed first. The caller's
    // pointers are set only once the stick has been acquired.
    std::unique_ptr<platform::HapticDevice> stick;
    code = opened->OpenFirstStick(stick);
    if (code != platform::kHapticOk) return code;
    code = stick->SetAutoCenter(false);
    if (code == platform::kHapticOk) code = stick->Acquire();
    if (code != platform::kHapticOk) return code;
    *system = std::move(opened);
    *device = std::move(stick);
    return platform::kHapticOk;
}

// An object without a world has no window and is refused by FFOpenStick. If the stick cannot be
// opened, nothing is left open; if the last effect fails, the stick stays open and the caller must
// release it.
uint32_t InitForceFeedback(CForceFeedbackObject* object) {
    if (!object) return platform::kHapticInvalidArgument;
    void* window = object->world ? object->world->mainWindow : nullptr;
    uint32_t code = FFOpenStick(window, object->systemFactory, &object->directInput, &object->device,
                                kCooperativeExclusiveBackground);
    if (code != platform::kHapticOk) {
        object->device.reset();
        object->directInput.reset();
        return code;
    }
    CreateFileEffect(object, "50MjGun.FRC", &object->gun1Effect);
    CreateRom(object);
    CreateFileEffect(object, "StickShaker.FRC", &object->stickShakerEffect);
    CreateFileEffect(object, "Impact.FRC", &object->impactEffect);
    CreateFileEffect(object, "100MjGun.FRC", &object->gun2Effect);
    CreateFileEffect(object, "Cannon.FRC", &object->cannonEffect);
    // A period of 100000 is 10 Hz, the lowest rate SetBuffet uses, so a low first value there
    // changes nothing.
    CreatePeriodic(object, 7, 1000000, 100000, 2500, &object->buffetEffect);
    CreatePeriodic(object, 8, 50000, 1000000, 6000, &object->bumpEffect);
    CreatePeriodic(object, 1, 50000, 50000, 2500, &object->shakerEffect);
    CreateFileEffect(object, "Touchdown.FRC", &object->touchdownEffect);
    CreateFileEffect(object, "SwitchClick.FRC", &object->switchClickEffect);
    // Only this effect decides the result; the codes of the other file effects are ignored, and
    // their failures are just reported.
    code = CreateFileEffect(object, "StickForce.FRC", &object->stickForceEffect);
    if (code != platform::kHapticOk) {
        MessageReport("Failed Initialization of Force Feedback object!");
        return code;
    }
    return 0;
}

// May be called again: without a device it only clears pointers that are already empty.
int ShutdownForceFeedback(CForceFeedbackObject* object) {
    if (!object) return 0;
    if (object->device) {
        object->device->DestroyAllEffects();
        object->device->Unacquire();
    }
    object->ForgetEffects();
    object->device.reset();
    object->directInput.reset();
    return 0;
}

void ReleaseForceFeedback(CForceFeedbackObject* object) {
    if (!object) return;
    // The device goes before the system it was opened from.
    if (object->device) object->device->Unacquire();
    object->ForgetEffects();
    object->device.reset();
    object->directInput.reset();
}

namespace {

void DestroyForceFeedback(CForceFeedbackObject* object) {
    // Shutdown has already dropped the device and the system, so the release that follows finds
    // nothing left to do.
    ShutdownForceFeedback(object);
    ReleaseForceFeedback(object);
    delete object;
}

}  // namespace

// The world must not be null. On success the object stays with the world until the teardown hook
// deletes it, and the caller gets the new stick effect object; on failure the result is null.
CStickEffectObject* StartForceFeedback(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                       const HapticSystemFactory& factory) {
    auto* object = new CForceFeedbackObject;
    object->world = world;
    object->systemFactory = factory;
    world->forceFeedback = object;
    world->teardown.destroyForceFeedback = DestroyForceFeedback;
    uint32_t code = InitForceFeedback(object);
    if (code == 0) return new CStickEffectObject(world, executeList, postOffice);
    platform::DebugPrintf("No force feedback: %s\n", platform::HapticErrorName(code));
    ReleaseForceFeedback(object);
    delete object;
    // The teardown hook stays set, which does no harm because DestroyForceFeedback accepts a null
    // object.
    world->forceFeedback = nullptr;
    return nullptr;
}
