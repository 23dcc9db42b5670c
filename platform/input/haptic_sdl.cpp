/*
 * Plays effects on a real stick through SDL and converts their parameters into SDL's effect
 * structures. CreateHapticSystem starts SDL's joystick and haptic subsystems, OpenFirstStick wraps
 * the first usable stick in a HapticDevice, and the driver inside it passes uploads and updates
 * through ToSdlHapticEffect. An effect's gain is multiplied into its levels here, since SDL's
 * structures have no gain field. Devices must be destroyed before the system, whose destructor
 * shuts down the subsystems their handles depend on.
 */
#include "platform/input/haptic_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/base/log.h"

namespace platform {
namespace {

// Applies the gain first and then scales to SDL's range, cutting fractions toward zero: level 5000
// at gain 5000 gives 2500 and then 8191. The 64-bit type keeps a negative level negative when it
// is multiplied by the unsigned gain.
Sint16 Level(int64_t level, uint32_t gain) {
    int64_t v = level * gain / 10000 * 32767 / 10000;
    return static_cast<Sint16>(std::clamp<int64_t>(v, -32767, 32767));
}

Uint16 EnvelopeLevel(uint32_t level, uint32_t gain) {
    return static_cast<Uint16>(std::clamp<int64_t>(Level(level, gain), 0, 32767));
}

// Rounds to the nearest millisecond, so 1499 gives 1 and 1500 gives 2; the infinite mark is mapped
// by itself and not divided.
Uint32 LengthMs(uint32_t us) { return us == kHapticInfinite ? SDL_HAPTIC_INFINITY : (us + 500) / 1000; }

// SDL keeps these times in 16 bits, so longer ones stop at 65535 ms. `lowest` is 1 for a wave's
// period, which must not round down to zero, and 0 for envelope times.
Uint16 ShortMs(uint32_t us, Uint16 lowest) {
    return static_cast<Uint16>(std::clamp<uint32_t>((us + 500) / 1000, lowest, 65535));
}

Uint16 Button(int32_t button) { return button < 0 ? 0 : static_cast<Uint16>(button + 1); }

// A template because SDL's constant and periodic structures are separate types that share these
// field names.
template <typename Effect>
void FillCommon(const HapticEffectParams& p, Effect& e) {
    e.direction.type = SDL_HAPTIC_POLAR;
    e.direction.dir[0] = static_cast<Sint32>(WrapDirection(p.direction));
    e.length = LengthMs(p.durationUs);
    e.delay = 0;
    e.button = Button(p.triggerButton);
    e.interval = 0;
    e.attack_length = ShortMs(p.envelope.attackTimeUs, 0);
    e.attack_level = EnvelopeLevel(p.envelope.attackLevel, p.gain);
    e.fade_length = ShortMs(p.envelope.fadeTimeUs, 0);
    e.fade_level = EnvelopeLevel(p.envelope.fadeLevel, p.gain);
}

class SdlHapticDriver : public HapticDriver {
public:
    SdlHapticDriver(SDL_Joystick* joystick, SDL_Haptic* haptic) : joystick_(joystick), haptic_(haptic) {}
    ~SdlHapticDriver() override {
        // The driver owns both handles. The haptic one was opened from the joystick, so it is
        // closed first.
        SDL_HapticClose(haptic_);
        SDL_JoystickClose(joystick_);
    }

    std::string Name() const override {
        const char* name = SDL_JoystickName(joystick_);
        return name ? name : "force-feedback stick";
    }
    uint32_t SetAutoCenter(bool on) override {
        // A stick without an auto-centre spring has nothing to turn off.
        if (!(SDL_HapticQuery(haptic_) & SDL_HAPTIC_AUTOCENTER)) return kHapticOk;
        return SDL_HapticSetAutocenter(haptic_, on ? 100 : 0) == 0 ? kHapticOk : kHapticFailed;
    }
    uint32_t Acquire() override {
        // Full device gain leaves the strength to each effect's own gain, which is already worked
        // into its levels.
        if (SDL_HapticQuery(haptic_) & SDL_HAPTIC_GAIN) SDL_HapticSetGain(haptic_, 100);
        return kHapticOk;
    }
    void Unacquire() override { SDL_HapticStopAll(haptic_); }
    uint32_t Upload(const HapticEffectParams& params, int& id) override {
        SDL_HapticEffect effect;
        if (!ToSdlHapticEffect(params, effect) || !SDL_HapticEffectSupported(haptic_, &effect))
            return kHapticUnsupported;
        id = SDL_HapticNewEffect(haptic_, &effect);
        if (id < 0) {
            DebugPrintf("Stick effect upload failed: %s\n", SDL_GetError());
            return kHapticFailed;
        }
        return kHapticOk;
    }
    uint32_t Update(int id, const HapticEffectParams& params) override {
        SDL_HapticEffect effect;
        if (!ToSdlHapticEffect(params, effect)) return kHapticUnsupported;
        // SDL does not let an update change an effect's type, so parameters with another kind of
        // wave fail here.
        return SDL_HapticUpdateEffect(haptic_, id, &effect) == 0 ? kHapticOk : kHapticFailed;
    }
    uint32_t Run(int id, uint32_t iterations) override {
        return SDL_HapticRunEffect(haptic_, id, iterations) == 0 ? kHapticOk : kHapticFailed;
    }
    uint32_t Stop(int id) override { return SDL_HapticStopEffect(haptic_, id) == 0 ? kHapticOk : kHapticFailed; }
    void Erase(int id) override { SDL_HapticDestroyEffect(haptic_, id); }

private:
    SDL_Joystick* joystick_;
    SDL_Haptic* haptic_;
};

class SdlHapticSystem : public HapticSystem {
public:
    ~SdlHapticSystem() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC); }

    uint32_t OpenFirstStick(std::unique_ptr<HapticDevice>& out) override {
        out.reset();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            SDL_Joystick* joystick = SDL_JoystickOpen(i);
            if (!joystick) continue;
            if (SDL_JoystickIsHaptic(joystick) == 1) {
                SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
                if (haptic) {
                    // The driver takes over both handles, so this path skips the close below,
                    // which is for sticks that cannot play effects or fail to open for them.
                    out = std::make_unique<HapticDevice>(std::make_unique<SdlHapticDriver>(joystick, haptic));
                    return kHapticOk;
                }
            }
            SDL_JoystickClose(joystick);
        }
        return kHapticNoDevice;
    }
};

}  // namespace

bool ToSdlHapticEffect(const HapticEffectParams& p, SDL_HapticEffect& out) {
    // Zeroing the whole union gives the fields not set below a defined value.
    std::memset(&out, 0, sizeof out);
    if (p.wave == HapticWave::Constant) {
        out.type = SDL_HAPTIC_CONSTANT;
        FillCommon(p, out.constant);
        out.constant.level = Level(p.magnitude, p.gain);
        return true;
    }
    Uint16 type = 0;
    switch (p.wave) {
        case HapticWave::Sine: type = SDL_HAPTIC_SINE; break;
        case HapticWave::Triangle: type = SDL_HAPTIC_TRIANGLE; break;
        case HapticWave::SawtoothUp: type = SDL_HAPTIC_SAWTOOTHUP; break;
        case HapticWave::SawtoothDown: type = SDL_HAPTIC_SAWTOOTHDOWN; break;
        default: return false;
    }
    out.type = type;
    FillCommon(p, out.periodic);
    out.periodic.period = ShortMs(p.periodUs, 1);
    out.periodic.magnitude = Level(p.magnitude, p.gain);
    out.periodic.offset = Level(p.offset, p.gain);
    out.periodic.phase = static_cast<Uint16>(WrapDirection(p.phase));
    return true;
}

uint32_t CreateHapticSystem(std::unique_ptr<HapticSystem>& out) {
    out.reset();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC) != 0) {
        DebugPrintf("Force feedback unavailable: %s\n", SDL_GetError());
        return kHapticFailed;
    }
    // Built only after the subsystems started, so its destructor undoes one successful start.
    out = std::make_unique<SdlHapticSystem>();
    return kHapticOk;
}

}  // namespace platform
