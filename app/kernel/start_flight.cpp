/*
 * Maps the flight names of the start setting to game modes and checks the setting against them,
 * building an error text that lists the accepted names.
 */
#include "app/kernel/start_flight.h"

#include "app/kernel/game_world.h"
#include "platform/base/settings.h"

namespace {

struct NamedFlight {
    const char* name;
    uint32_t mode;
};

// StartFlightNames repeats these names by hand, so a new flight must be added in both places.
constexpr NamedFlight kFlights[] = {
    {"test", kModeTestMission},
    {"free", kModeFreeFlight},
    {"campaign", kModeCampaign},
    {"training-landing", kModeLandingTraining},
    {"training-ground", kModeAirToGroundTraining},
    {"training-air", kModeAirToAirTraining},
    {"training-carrier", kModeCarrierTraining},
};

}  // namespace

// The comparison is exact, so "free" matches and "Free" does not; without a match the mode is left
// untouched.
bool StartFlightGameMode(const std::string& name, uint32_t* mode) {
    for (const NamedFlight& f : kFlights)
        if (name == f.name) {
            *mode = f.mode;
            return true;
        }
    return false;
}

const char* StartFlightNames() {
    return "test, free, campaign, training-landing, training-ground, training-air, training-carrier";
}

bool CheckStartFlightSetting(std::string* error) {
    const std::string& name = platform::Settings::Get().Value(platform::kSettingStartFlight);
    uint32_t mode = 0;
    if (name.empty() || StartFlightGameMode(name, &mode)) return true;
    *error = "The start flight \"" + name +
             "\" (setting start_flight, VZ_START_FLIGHT) is none of the flights: " + StartFlightNames() + ".";
    return false;
}
