/*
 * Checks force-feedback effects from the creation calls down to the SDL structure. Most tests use
 * a recording device that logs each operation with its parameters, so they can tell what reached
 * the driver and what was refused earlier. Effects are created through a device that must be
 * acquired first, then changed through setters that send updates. The SDL conversion is tested by
 * itself, without a device.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/haptic.h"
#include "platform/input/haptic_sdl.h"
#include "tests/fixtures/recording_haptic.h"

using namespace platform;
using Journal = std::vector<RecordingHapticDriver::Call>;

TEST(HapticSystem, NoForceFeedbackStickIsReportedAsNoDevice) {
    std::unique_ptr<HapticSystem> system;
    uint32_t code = CreateHapticSystem(system);
    // A machine where the haptic system cannot start is a valid place to run this, provided the
    // failure leaves the pointer null.
    if (code != kHapticOk) {
        EXPECT_EQ(code, kHapticFailed);
        EXPECT_EQ(system, nullptr);
        return;
    }
    std::unique_ptr<HapticDevice> device;
    EXPECT_EQ(system->OpenFirstStick(device), kHapticNoDevice);
    EXPECT_EQ(device, nullptr);
    EXPECT_STREQ(HapticErrorName(kHapticNoDevice), "HAPTIC_NO_DEVICE");
    EXPECT_STREQ(HapticErrorName(0x12345678), "HAPTIC_UNKNOWN");
}

TEST(HapticEffects, PeriodicKindsBuildTheirWaveAndPhaseAndSquareIsRefused) {
    // Kinds pair a wave with a starting phase in hundredths of a degree, so kind 2 is a sine begun
    // a quarter cycle in, at 9000. Square kinds 3 and 4 are known but unsupported, while 0 and 9
    // lie outside the range and count as bad arguments.
    struct Case {
        int kind;
        uint32_t code;
        HapticWave wave;
        uint32_t phase;
    } cases[] = {
        {1, kHapticOk, HapticWave::Sine, 0},
        {2, kHapticOk, HapticWave::Sine, 9000},
        {3, kHapticUnsupported, HapticWave::Square, 0},
        {4, kHapticUnsupported, HapticWave::Square, 18000},
        {5, kHapticOk, HapticWave::Triangle, 0},
        {6, kHapticOk, HapticWave::Triangle, 18000},
        {7, kHapticOk, HapticWave::SawtoothUp, 0},
        {8, kHapticOk, HapticWave::SawtoothDown, 0},
        {0, kHapticInvalidArgument, HapticWave::Constant, 0},
        {9, kHapticInvalidArgument, HapticWave::Constant, 0},
    };
    for (const Case& c : cases) {
        Journal journal;
        auto device = MakeRecordingDevice(&journal);
        ASSERT_EQ(device->Acquire(), kHapticOk);
        // A non-null marker that is not dereferenced; a refused call has to overwrite it with
        // null.
        HapticEffect* effect = reinterpret_cast<HapticEffect*>(1);
        // The direction 40500 wraps to 4500. Envelope arguments come as time then level, 1000,
        // 200, 2000, 300, but are stored level first as {200, 1000, 300, 2000}. No gain is passed,
        // so full gain, 10000, is expected.
        uint32_t code = CreatePeriodicEffect(device.get(), c.kind, 50000, 40000, 36000 + 4500, 2500, 0, 1000, 200, 2000,
                                             300, -1, &effect);
        EXPECT_EQ(code, c.code) << "kind " << c.kind;
        if (c.code != kHapticOk) {
            EXPECT_EQ(effect, nullptr);
            EXPECT_EQ(journal.size(), 1u) << "nothing beyond acquire reaches the device, kind " << c.kind;
            continue;
        }
        ASSERT_NE(effect, nullptr);
        const HapticEffectParams& p = journal.back().params;
        EXPECT_EQ(journal.back().op, "upload");
        EXPECT_EQ(p.wave, c.wave);
        EXPECT_EQ(p.phase, c.phase);
        EXPECT_EQ(p.durationUs, 50000u);
        EXPECT_EQ(p.periodUs, 40000u);
        EXPECT_EQ(p.direction, 4500u);
        EXPECT_EQ(p.magnitude, 2500);
        EXPECT_EQ(p.gain, 10000u);
        EXPECT_EQ(p.samplePeriodUs, 10000u);
        EXPECT_EQ(p.envelope, (HapticEnvelope{200, 1000, 300, 2000}));
    }
}

TEST(HapticEffects, DirectionWrapsAndDurationMinusOneIsInfinite) {
    // Directions wrap into 0 to 35999 from either side: -100 becomes 36000 - 100 = 35900, and
    // 72001 loses two full turns to leave 1.
    EXPECT_EQ(WrapDirection(-100), 35900u);
    EXPECT_EQ(WrapDirection(36000), 0u);
    EXPECT_EQ(WrapDirection(72001), 1u);

    Journal journal;
    auto device = MakeRecordingDevice(&journal);
    device->Acquire();
    HapticEffect* effect = nullptr;
    ASSERT_EQ(CreatePeriodicEffect(device.get(), 1, 1000, 1000, 0, 100, 0, 0, 0, 0, 0, -1, &effect), kHapticOk);
    EXPECT_EQ(SetEffectDirection(effect, -2800), kHapticOk);
    EXPECT_EQ(effect->Parameters().direction, 33200u);
    EXPECT_EQ(SetEffectDuration(effect, -1), kHapticOk);
    EXPECT_EQ(effect->Parameters().durationUs, kHapticInfinite);
    // Changing a live effect is sent to the driver as an update of the one already uploaded.
    EXPECT_EQ(journal.back().op, "update");
    EXPECT_EQ(journal.back().params.durationUs, kHapticInfinite);
    // -1 is the special value for endless play; -2 is refused, not treated the same way.
    EXPECT_EQ(SetEffectDuration(effect, -2), kHapticInvalidArgument);
}

TEST(HapticEffects, RomEffectIsAConstantPushAndUnknownIdsAreRefused) {
    Journal journal;
    auto device = MakeRecordingDevice(&journal);
    device->Acquire();
    HapticEffect* effect = nullptr;
    // The duration is given in milliseconds and the gain in percent, so 1000 is stored as 1000000
    // microseconds and 100 as 10000.
    ASSERT_EQ(CreateRomEffect(device.get(), kRomEffectConstantPush, 1000, 100, 0, -1, &effect), kHapticOk);
    EXPECT_EQ(effect->Parameters().wave, HapticWave::Constant);
    EXPECT_EQ(effect->Parameters().durationUs, 1000000u);
    EXPECT_EQ(effect->Parameters().gain, 10000u);
    EXPECT_EQ(CreateRomEffect(device.get(), "{00000000-0000-0000-0000-000000000000}", 1000, 100, 0, -1, &effect),
              kHapticInvalidArgument);
    // The pointer still held the first effect, so null here shows that a failed call clears it.
    EXPECT_EQ(effect, nullptr);
}

TEST(HapticDevice, EffectsNeedAnAcquiredDeviceAndAreAllDestroyedOnce) {
    Journal journal;
    auto device = MakeRecordingDevice(&journal);
    HapticEffect* effect = nullptr;
    // This refusal must leave nothing behind, or the count after the three later creations would
    // be 4.
    EXPECT_EQ(CreateRomEffect(device.get(), kRomEffectConstantPush, 10, 100, 0, -1, &effect), kHapticNotAcquired);
    device->Acquire();
    for (int i = 0; i < 3; ++i) CreateRomEffect(device.get(), kRomEffectConstantPush, 10, 100, 0, -1, &effect);
    EXPECT_EQ(device->EffectCount(), 3u);
    // The second call finds no effects left, so the journal must hold three erasures and not six.
    device->DestroyAllEffects();
    device->DestroyAllEffects();
    int erased = 0;
    for (const auto& call : journal) erased += call.op == "erase";
    EXPECT_EQ(erased, 3);
    EXPECT_EQ(device->EffectCount(), 0u);
}

TEST(HapticSdl, ConvertsUnitsAtTheEdge) {
    // The gain keeps its default, which must be full for 10000 to come out as 32767. Levels scale
    // by 32767/10000 and truncate toward zero, so -5000 gives -16383. Microseconds become whole
    // milliseconds, so a fade of 1499 gives 1. SDL keeps button 0 for no trigger, hence button 2
    // becomes 3 and -1 becomes 0.
    HapticEffectParams p;
    p.wave = HapticWave::SawtoothUp;
    p.magnitude = 10000;
    p.offset = -5000;
    p.phase = 9000;
    p.periodUs = 100000;
    p.durationUs = 1000000;
    p.direction = 4500;
    p.triggerButton = 2;
    p.envelope = {10000, 20000, 5000, 1499};
    SDL_HapticEffect e;
    ASSERT_TRUE(ToSdlHapticEffect(p, e));
    EXPECT_EQ(e.type, SDL_HAPTIC_SAWTOOTHUP);
    EXPECT_EQ(e.periodic.length, 1000u);
    EXPECT_EQ(e.periodic.period, 100u);
    EXPECT_EQ(e.periodic.magnitude, 32767);
    EXPECT_EQ(e.periodic.offset, -16383);
    EXPECT_EQ(e.periodic.phase, 9000);
    EXPECT_EQ(e.periodic.direction.type, SDL_HAPTIC_POLAR);
    EXPECT_EQ(e.periodic.direction.dir[0], 4500);
    EXPECT_EQ(e.periodic.button, 3);
    EXPECT_EQ(e.periodic.attack_level, 32767);
    EXPECT_EQ(e.periodic.attack_length, 20);
    EXPECT_EQ(e.periodic.fade_level, 16383);
    EXPECT_EQ(e.periodic.fade_length, 1);

    p.wave = HapticWave::Constant;
    p.magnitude = 10000;
    // The gain is folded into the level: 100 of 10000 is one percent, and one percent of 32767
    // truncates to 327.
    p.gain = 100;
    p.durationUs = kHapticInfinite;
    p.triggerButton = -1;
    ASSERT_TRUE(ToSdlHapticEffect(p, e));
    EXPECT_EQ(e.type, SDL_HAPTIC_CONSTANT);
    EXPECT_EQ(e.constant.level, 327);
    EXPECT_EQ(e.constant.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(e.constant.button, 0);

    // A square wave has no conversion, in line with the refusal of kinds 3 and 4 above.
    p.wave = HapticWave::Square;
    EXPECT_FALSE(ToSdlHapticEffect(p, e));
}
