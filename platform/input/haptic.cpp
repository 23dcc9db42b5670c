/*
 * Keeps the effects of a force-feedback stick and builds their parameters, while a HapticDriver
 * does the work on the device. The effect makers check their arguments, fill a HapticEffectParams
 * and end in HapticDevice::CreateEffect, which uploads through the driver and hands back a pointer
 * the device still owns. Effects reach the driver again through their device, with the id the
 * upload gave. The device must be acquired before effects are created, and effect pointers are
 * dead once DestroyAllEffects or the device's destructor has run.
 */
#include "platform/input/haptic.h"

#include <algorithm>

#include "platform/input/effect_file.h"

namespace platform {

const char* HapticErrorName(uint32_t code) {
    switch (code) {
        case kHapticOk: return "HAPTIC_OK";
        case kHapticInvalidArgument: return "HAPTIC_INVALID_ARGUMENT";
        case kHapticNoDevice: return "HAPTIC_NO_DEVICE";
        case kHapticFailed: return "HAPTIC_FAILED";
        case kHapticUnsupported: return "HAPTIC_UNSUPPORTED";
        case kHapticFileNotFound: return "HAPTIC_FILE_NOT_FOUND";
        case kHapticBadFile: return "HAPTIC_BAD_FILE";
        case kHapticNotAcquired: return "HAPTIC_NOT_ACQUIRED";
        default: return "HAPTIC_UNKNOWN";
    }
}

uint32_t WrapDirection(int64_t hundredthsOfDegree) {
    int64_t d = hundredthsOfDegree % 36000;
    // The remainder of a negative number is negative or zero in C++, so one turn is added: -9000
    // stays -9000 and becomes 27000, while 45000 gives 9000.
    if (d < 0) d += 36000;
    return static_cast<uint32_t>(d);
}

uint32_t HapticEffect::Start(uint32_t iterations) { return device_->Driver().Run(id_, iterations); }

uint32_t HapticEffect::Stop() { return device_->Driver().Stop(id_); }

uint32_t HapticEffect::SetParameters(const HapticEffectParams& params) {
    uint32_t code = device_->Driver().Update(id_, params);
    // The setters below copy Parameters(), change one field and come back here, so params_ has to
    // match what the driver last accepted.
    if (code == kHapticOk) params_ = params;
    return code;
}

HapticDevice::~HapticDevice() {
    // Effects are erased while the driver still exists; driver_ is a member and is destroyed only
    // after this body ends.
    DestroyAllEffects();
    Unacquire();
}

uint32_t HapticDevice::Acquire() {
    uint32_t code = driver_->Acquire();
    // A failed call also clears the flag, so CreateEffect refuses until a later Acquire succeeds.
    acquired_ = code == kHapticOk;
    return code;
}

void HapticDevice::Unacquire() {
    if (!acquired_) return;
    driver_->Unacquire();
    acquired_ = false;
}

uint32_t HapticDevice::CreateEffect(const HapticEffectParams& params, HapticEffect** out) {
    if (!out) return kHapticInvalidArgument;
    *out = nullptr;
    if (!acquired_) return kHapticNotAcquired;
    int id = -1;
    uint32_t code = driver_->Upload(params, id);
    if (code != kHapticOk) return code;
    effects_.push_back(std::make_unique<HapticEffect>(this, id, params));
    // ids_ gets one entry per effect, in step with effects_; DestroyAllEffects erases from the
    // driver by this list.
    ids_.push_back(id);
    *out = effects_.back().get();
    return kHapticOk;
}

void HapticDevice::DestroyAllEffects() {
    for (int id : ids_) driver_->Erase(id);
    ids_.clear();
    effects_.clear();
}

uint32_t CreateEffectFromFile(HapticDevice* device, const std::string& path, HapticEffect** out) {
    if (!device || !out) return kHapticInvalidArgument;
    *out = nullptr;
    HapticEffectParams params;
    uint32_t code = ReadEffectFile(path, params);
    if (code != kHapticOk) return code;
    return device->CreateEffect(params, out);
}

uint32_t CreateRomEffect(HapticDevice* device, const std::string& identifier, uint32_t durationMs, uint32_t gainPercent,
                         uint32_t direction, int32_t button, HapticEffect** out) {
    if (!device || !out) return kHapticInvalidArgument;
    *out = nullptr;
    if (identifier != kRomEffectConstantPush || gainPercent > 100) return kHapticInvalidArgument;
    HapticEffectParams params;
    params.wave = HapticWave::Constant;
    params.magnitude = 10000;
    // From 4294967 ms up (0xFFFFFFFF / 1000) the effect is infinite; below that the product fits
    // 32 bits, the largest being 4294966 * 1000 = 4294966000.
    params.durationUs = durationMs >= kHapticInfinite / 1000 ? kHapticInfinite : durationMs * 1000;
    params.gain = gainPercent * 100;
    params.direction = WrapDirection(direction);
    params.triggerButton = button;
    return device->CreateEffect(params, out);
}

uint32_t CreatePeriodicEffect(HapticDevice* device, int kind, uint32_t durationUs, uint32_t periodUs,
                              uint32_t direction, uint32_t magnitude, int32_t offset, uint32_t attackTimeUs,
                              uint32_t attackLevel, uint32_t fadeTimeUs, uint32_t fadeLevel, int32_t button,
                              HapticEffect** out) {
    if (!device || !out) return kHapticInvalidArgument;
    *out = nullptr;
    struct Kind {
        HapticWave wave;
        uint32_t phase;
    };
    static const Kind kKinds[8] = {
        {HapticWave::Sine, 0},       {HapticWave::Sine, 9000},      {HapticWave::Square, 0},
        {HapticWave::Square, 18000}, {HapticWave::Triangle, 0},     {HapticWave::Triangle, 18000},
        {HapticWave::SawtoothUp, 0}, {HapticWave::SawtoothDown, 0},
    };
    // Range errors come before the refusal of square kinds, so kind 3 with magnitude 10001 gives
    // kHapticInvalidArgument, not kHapticUnsupported.
    if (kind < 1 || kind > 8 || magnitude > 10000 || offset < -10000 || offset > 10000 || attackLevel > 10000 ||
        fadeLevel > 10000)
        return kHapticInvalidArgument;
    HapticEffectParams params;
    // Kinds count from 1 and the table from 0: kind 2 reads entry 1, a sine at phase 9000.
    params.wave = kKinds[kind - 1].wave;
    params.phase = kKinds[kind - 1].phase;
    // SDL has no square wave, so the square kinds are refused before the device sees them.
    if (params.wave == HapticWave::Square) return kHapticUnsupported;
    params.magnitude = static_cast<int32_t>(magnitude);
    params.offset = offset;
    params.periodUs = periodUs;
    params.durationUs = durationUs;
    params.direction = WrapDirection(direction);
    params.gain = 10000;
    params.samplePeriodUs = 10000;
    params.triggerButton = button;
    params.envelope = {attackLevel, attackTimeUs, fadeLevel, fadeTimeUs};
    return device->CreateEffect(params, out);
}

uint32_t SetEffectDirection(HapticEffect* effect, int64_t direction) {
    if (!effect) return kHapticInvalidArgument;
    HapticEffectParams params = effect->Parameters();
    params.direction = WrapDirection(direction);
    return effect->SetParameters(params);
}

uint32_t SetEffectDuration(HapticEffect* effect, int64_t durationUs) {
    // -1 is the one negative value allowed and means infinite. A positive 0xFFFFFFFF is refused
    // because it would read as kHapticInfinite once stored.
    if (!effect || durationUs < -1 || durationUs >= static_cast<int64_t>(kHapticInfinite))
        return kHapticInvalidArgument;
    HapticEffectParams params = effect->Parameters();
    params.durationUs = durationUs < 0 ? kHapticInfinite : static_cast<uint32_t>(durationUs);
    return effect->SetParameters(params);
}

}  // namespace platform
