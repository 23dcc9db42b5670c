#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The force-feedback stick: a device with effects that are created from parameters, started,
// stopped and re-tuned. Parameters are kept in the game's own units (microseconds, levels
// 0 to 10000, hundredths of a degree); the backend converts them to the device's units.

namespace platform {

// Result codes of the force-feedback layer: 0 is success, the others are distinct failures
// in the shape the game passes them around (a 32-bit code with the high bit set).
inline constexpr uint32_t kHapticOk = 0;
inline constexpr uint32_t kHapticInvalidArgument = 0x80070057;
inline constexpr uint32_t kHapticNoDevice = 0x80040154;
inline constexpr uint32_t kHapticFailed = 0x80004005;
inline constexpr uint32_t kHapticUnsupported = 0x80004001;
inline constexpr uint32_t kHapticFileNotFound = 0x80070002;
inline constexpr uint32_t kHapticBadFile = 0x8007000D;
inline constexpr uint32_t kHapticNotAcquired = 0x8007000C;

// The readable name of a result code ("HAPTIC_NO_DEVICE"); unknown codes give "HAPTIC_UNKNOWN".
const char* HapticErrorName(uint32_t code);

inline constexpr uint32_t kHapticInfinite = 0xFFFFFFFF;

enum class HapticWave : uint8_t {
    Constant,
    Sine,
    Square,
    Triangle,
    SawtoothUp,
    SawtoothDown,
};

struct HapticEnvelope {
    uint32_t attackLevel = 0;  // 0 to 10000
    uint32_t attackTimeUs = 0;
    uint32_t fadeLevel = 0;
    uint32_t fadeTimeUs = 0;

    bool operator==(const HapticEnvelope&) const = default;
};

// One effect. For a constant force `magnitude` is the signed level; for a periodic wave it is
// the peak, with `offset` and `phase` (hundredths of a degree) beside it.
struct HapticEffectParams {
    HapticWave wave = HapticWave::Constant;
    int32_t magnitude = 0;  // -10000 to 10000
    int32_t offset = 0;     // -10000 to 10000
    uint32_t phase = 0;     // 0 to 35999
    uint32_t periodUs = 0;
    uint32_t durationUs = 0;  // kHapticInfinite: until stopped
    uint32_t direction = 0;   // polar, hundredths of a degree, 0 to 35999
    uint32_t gain = 10000;    // 0 to 10000, scales the whole effect
    uint32_t samplePeriodUs = 0;
    int32_t triggerButton = -1;  // joystick button n starts it; -1 none
    HapticEnvelope envelope;

    bool operator==(const HapticEffectParams&) const = default;
};

// Wraps any direction into 0 to 35999 hundredths of a degree.
uint32_t WrapDirection(int64_t hundredthsOfDegree);

// What a backend does on the device: the SDL stick and the tests' recording fake. Effect ids
// are the backend's own.
class HapticDriver {
public:
    virtual ~HapticDriver() = default;
    virtual std::string Name() const = 0;
    virtual uint32_t SetAutoCenter(bool on) = 0;
    virtual uint32_t Acquire() = 0;
    virtual void Unacquire() = 0;
    virtual uint32_t Upload(const HapticEffectParams& params, int& id) = 0;
    virtual uint32_t Update(int id, const HapticEffectParams& params) = 0;
    virtual uint32_t Run(int id, uint32_t iterations) = 0;
    virtual uint32_t Stop(int id) = 0;
    virtual void Erase(int id) = 0;
};

class HapticDevice;

// An effect on a device. It lives until its device destroys all its effects or is released.
class HapticEffect {
public:
    HapticEffect(HapticDevice* device, int id, const HapticEffectParams& params)
        : device_(device), id_(id), params_(params) {}

    uint32_t Start(uint32_t iterations);
    uint32_t Stop();
    const HapticEffectParams& Parameters() const { return params_; }
    // Writes changed parameters to the device; the effect keeps them only when that worked.
    uint32_t SetParameters(const HapticEffectParams& params);

private:
    HapticDevice* device_;
    int id_;
    HapticEffectParams params_;
};

// An opened force-feedback stick. It owns its effects.
class HapticDevice {
public:
    explicit HapticDevice(std::unique_ptr<HapticDriver> driver) : driver_(std::move(driver)) {}
    ~HapticDevice();
    HapticDevice(const HapticDevice&) = delete;
    HapticDevice& operator=(const HapticDevice&) = delete;

    std::string Name() const { return driver_->Name(); }
    uint32_t SetAutoCenter(bool on) { return driver_->SetAutoCenter(on); }
    uint32_t Acquire();
    void Unacquire();
    bool Acquired() const { return acquired_; }

    // Creates an effect from parameters; `out` stays null on failure.
    uint32_t CreateEffect(const HapticEffectParams& params, HapticEffect** out);
    void DestroyAllEffects();
    size_t EffectCount() const { return effects_.size(); }

    HapticDriver& Driver() { return *driver_; }

private:
    std::unique_ptr<HapticDriver> driver_;
    std::vector<std::unique_ptr<HapticEffect>> effects_;
    std::vector<int> ids_;
    bool acquired_ = false;
};

// The force-feedback system, open while any of its sticks is in use. `OpenFirstStick` takes
// the first attached joystick that can play effects.
class HapticSystem {
public:
    virtual ~HapticSystem() = default;
    virtual uint32_t OpenFirstStick(std::unique_ptr<HapticDevice>& out) = 0;
};

// The system over SDL haptics; kHapticFailed when SDL cannot start its haptic support.
uint32_t CreateHapticSystem(std::unique_ptr<HapticSystem>& out);

// Effect makers: from an effect file, a built-in effect and a periodic wave.
uint32_t CreateEffectFromFile(HapticDevice* device, const std::string& path, HapticEffect** out);

// The stick's built-in effects by identifier; the one built in here is a constant force.
inline constexpr const char* kRomEffectConstantPush = "{E84CD1BD-81FA-11D0-94AB-0080C74C7E95}";
// Duration in milliseconds and gain in percent, as the built-in effects are given.
uint32_t CreateRomEffect(HapticDevice* device, const std::string& identifier, uint32_t durationMs, uint32_t gainPercent,
                         uint32_t direction, int32_t button, HapticEffect** out);

// Kinds 1 to 8: sine, sine at phase 9000, square, square at phase 18000, triangle, triangle at
// phase 18000, sawtooth up, sawtooth down. Times in microseconds.
uint32_t CreatePeriodicEffect(HapticDevice* device, int kind, uint32_t durationUs, uint32_t periodUs,
                              uint32_t direction, uint32_t magnitude, int32_t offset, uint32_t attackTimeUs,
                              uint32_t attackLevel, uint32_t fadeTimeUs, uint32_t fadeLevel, int32_t button,
                              HapticEffect** out);
uint32_t SetEffectDirection(HapticEffect* effect, int64_t direction);
uint32_t SetEffectDuration(HapticEffect* effect, int64_t durationUs);

}  // namespace platform
