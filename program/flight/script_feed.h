#pragma once
// Feeds a script's timed input into the running program: keys and characters through the
// window's queue, the stick through the scripted joystick, the mouse through the window's fed
// mouse, dialog answers through the dialog responder; flies the attack on the stick and the fire
// key; and holds the script at its waits.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/flight/flight_script.h"

class CGameWorld;
namespace platform {
class ScriptedJoystick;
class Window;
}  // namespace platform

class ScriptFeed {
public:
    ScriptFeed(const std::vector<FlightInput>& script, platform::Window& window, platform::ScriptedJoystick& stick,
               const CGameWorld& world);
    // Takes the dialog answers away again.
    ~ScriptFeed();
    ScriptFeed(const ScriptFeed&) = delete;
    ScriptFeed& operator=(const ScriptFeed&) = delete;

    // Feeds what is due by `ms`, stopping at a wait whose condition does not hold yet; false
    // with "line N: ..." when a wait ran past its bound or a hot-spot is not on the page.
    bool Feed(uint32_t ms, std::string& error);

private:
    bool Holds(const FlightInput& wait) const;
    bool ClickSpot(const FlightInput& in, std::string& error);
    void Apply(const FlightInput& in);
    // The attack's stick and fire key for this pass; both let go once it is over.
    void Attack(uint32_t ms);
    void HoldFire(bool fire);

    const std::vector<FlightInput>& script_;
    platform::Window& window_;
    platform::ScriptedJoystick& stick_;
    const CGameWorld& world_;
    size_t next_ = 0;
    bool waiting_ = false;
    uint32_t waitStartMs_ = 0;
    std::vector<FlightInput> answers_;  // given, not yet taken by a dialog
    bool attacking_ = false;
    bool engaged_ = false;  // the attack has had a target
    uint32_t attackEndMs_ = 0;
    uint32_t killsAtStart_ = 0;  // the world's kills of other machines' aircraft
    bool firing_ = false;
};
