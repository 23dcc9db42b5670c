#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/input/haptic.h"

class CGameWorld;
class CExecuteList;
class CPostOffice;

// Makes the force-feedback system; the SDL one unless a test gives its own.
using HapticSystemFactory = std::function<uint32_t(std::unique_ptr<platform::HapticSystem>&)>;

// The periodic parameters of the buffet or shaker effect as last read or written.
struct PeriodicRecord {
    uint32_t magnitude = 0;
    int32_t offset = 0;
    uint32_t phase = 0;
    uint32_t period = 0;  // microseconds
};

// The force-feedback stick with its twelve effects. Held by the game world for the whole run.
class CForceFeedbackObject {
public:
    CForceFeedbackObject() = default;
    CForceFeedbackObject(const CForceFeedbackObject&) = delete;
    CForceFeedbackObject& operator=(const CForceFeedbackObject&) = delete;

    void StopAll();
    void SetBuffet(float value);
    void SetShaker(float value);

    // Forgets every effect pointer; the device destroys the effects themselves.
    void ForgetEffects();

    // The system is declared before the device so that the device closes first.
    std::unique_ptr<platform::HapticSystem> directInput;
    std::unique_ptr<platform::HapticDevice> device;

    platform::HapticEffect* gun1Effect = nullptr;         // "50MjGun.FRC"
    platform::HapticEffect* gun2Effect = nullptr;         // "100MjGun.FRC"
    platform::HapticEffect* cannonEffect = nullptr;       // "Cannon.FRC"
    platform::HapticEffect* buffetEffect = nullptr;       // periodic, sawtooth up
    platform::HapticEffect* shakerEffect = nullptr;       // periodic, sine
    platform::HapticEffect* impactEffect = nullptr;       // "Impact.FRC"
    platform::HapticEffect* romEffect = nullptr;          // built-in constant push
    platform::HapticEffect* bumpEffect = nullptr;         // periodic, sawtooth down
    platform::HapticEffect* stickShakerEffect = nullptr;  // "StickShaker.FRC"
    platform::HapticEffect* stickForceEffect = nullptr;   // "StickForce.FRC"
    platform::HapticEffect* switchClickEffect = nullptr;  // "SwitchClick.FRC"
    platform::HapticEffect* touchdownEffect = nullptr;    // "Touchdown.FRC"

    float shakerLowInput = 0.8f;
    float shakerHighInput = 1.0f;
    float shakerBaseFrequency = 10.0f;
    float shakerLowMagnitude = 25.0f;
    float shakerHighMagnitude = 100.0f;

    PeriodicRecord effectRecord;

    // Where the stick is opened from and where the effect files are found (tests set them).
    HapticSystemFactory systemFactory = platform::CreateHapticSystem;
    CGameWorld* world = nullptr;
};

// Opens the first force-feedback stick: auto-centre off, acquired. A missing window or slot
// gives kHapticInvalidArgument; no stick gives kHapticNoDevice. On failure nothing is kept.
uint32_t FFOpenStick(void* window, const HapticSystemFactory& factory, std::unique_ptr<platform::HapticSystem>* system,
                     std::unique_ptr<platform::HapticDevice>* device, uint32_t cooperativeFlags);

// Opens the stick on the world's window and creates the twelve effects; 0 or an error code.
uint32_t InitForceFeedback(CForceFeedbackObject* object);
int ShutdownForceFeedback(CForceFeedbackObject* object);
void ReleaseForceFeedback(CForceFeedbackObject* object);

// The start-up step: creates the object in the world; when the stick initialises creates the
// stick-effect process, otherwise releases and drops the object again. Returns the process
// or null. The world's tear-down then shuts the stick down.
class CStickEffectObject;
CStickEffectObject* StartForceFeedback(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                       const HapticSystemFactory& factory = platform::CreateHapticSystem);
