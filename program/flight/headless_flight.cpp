#include "program/flight/headless_flight.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/hmd/hmd_object.h"
#include "cockpit/overlay/cockpit_displays.h"
#include "frontend/files/pilot_file.h"
#include "frontend/menu/front_end.h"
#include "platform/base/paths.h"
#include "sim/setup/mission_models.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/float_convert.h"
#include "platform/base/runtime.h"
#include "platform/base/settings.h"
#include "platform/base/trace_hash.h"
#include "platform/input/joystick.h"
#include "platform/video/png_writer.h"
#include "platform/video/window.h"
#include "program/application.h"
#include "program/flight/attack_pilot.h"
#include "program/flight/network_trace.h"
#include "program/flight/online_summary.h"
#include "program/flight/panel_state_line.h"
#include "program/flight/script_feed.h"
#include "program/manual_run.h"
#include "program/network_services.h"
#include "render/target/track_records.h"
#include "program/pass_profile.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"
#include "sim/director/mission_director.h"
#include "sim/setup/setup_object.h"

namespace {

constexpr uint32_t kStartMs = 1000;
// The loading and its launch video take a few seconds of program time; a flight that has not
// started after this never will.
constexpr uint32_t kFlightStartLimitMs = 120000;
// The most a real-paced pass steps beyond --step to catch up with the wall clock.
constexpr uint32_t kMostCatchUpMs = 200;

// Reads the messages posted in the flight, for the trace: a process of every group but the
// guns', which the world owns and deletes. Records handed over as p3 stay their receivers';
// a blast report is freed by the post office when no gun manager takes it, and a subscriber
// here would keep it from that.
class MessageLog : public CProcess {
public:
    MessageLog(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
        : CProcess(world, executeList, postOffice, kTypeWorldObject, 0, ~kGroupGuns) {}
    int Run() override { return 1; }
    void AddTo(platform::TraceHash& hash) {
        for (PostedMessage m; GetMessage(m), m.group != 0;) {
            hash.AddValue(m.group);
            hash.AddValue(m.id);
            hash.AddValue(uint32_t(m.p1));
            hash.AddValue(uint32_t(m.p2));
        }
    }
};

// The state of the player's aircraft the summary gives, as last seen.
struct PlayerState {
    bool seen = false;
    float damage = 0, damageLimit = 0;
    int32_t powerFailures = 0, computerFailures = 0, mfgFailed = 0, speedBrakeFailed = 0, flapsFailed = 0;
    int32_t engineFire = 0, killed = 0;
    float internalFuel = 0, externalFuel = 0;
    Vector3 position{};
};

// Every vehicle's place in the world's list and its position after the pass. Serial numbers
// count on over the runs of one process, so they are left out, as are the messages' p3 words,
// which may be addresses.
void AddVehicles(const CGameWorld& world, platform::TraceHash& hash) {
    int32_t place = 0;
    for (CProcess* process : world.objectList) {
        ++place;
        const auto* object = dynamic_cast<const CWorldObject*>(process);
        if (!object || !(object->categoryFlags & (kCategoryAircraft | kCategoryBoat))) continue;
        hash.AddValue(place);
        hash.AddValue(object->position.x);
        hash.AddValue(object->position.y);
        hash.AddValue(object->position.z);
    }
}

void Remember(const CPlaneObject& p, PlayerState& s) {
    s.seen = true;
    s.damage = p.damage;
    s.damageLimit = p.damageLimit;
    s.powerFailures = p.powerFailures;
    s.computerFailures = p.computerFailures;
    s.mfgFailed = p.mfgFailed;
    s.speedBrakeFailed = p.speedBrakeFailed;
    s.flapsFailed = p.flapsFailed;
    s.engineFire = p.engineFire;
    s.killed = p.killed;
    s.internalFuel = p.internalFuel;
    s.externalFuel = p.externalFuel;
    s.position = p.position;
}

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return std::string(text) + "\n";
}

// What a run with menus adds: the page shown at the end and the missions flown.
struct MenuRun {
    int32_t page = 0;
    std::vector<std::string> missions;
};

// The pilot file's slots, one line each, after a line "roster:"; none without a file.
std::string RosterText() {
    std::error_code ec;
    if (!std::filesystem::exists(platform::ResolveGamePath(kPilotFilePath), ec)) return "roster: no pilot file\n";
    PilotRoster roster;
    PlayerFile(&roster, 1);
    std::string s = "roster:\n";
    for (int32_t slot = 0; slot < kPilotSlots; ++slot) {
        CPlayerData pilot;
        if (!roster.names[slot][0] || !LoadData(pilot, slot)) {
            s += Line("  %d: empty", slot);
            continue;
        }
        s += Line("  %d: %s, aircraft %d, rank %d, campaign %d, mission %d, credits %d", slot, roster.names[slot],
                  pilot.aircraft, pilot.rank, pilot.campaignNumber, pilot.missionNumber, pilot.Credits);
    }
    return s;
}

std::string SummaryText(const FlightOptions& o, int passes, uint32_t flightMs, bool ended, int32_t outcome,
                        const MissionResults& r, const PlayerState& p, uint64_t hash, const MenuRun* menus,
                        const NetworkTrace& net) {
    std::string s;
    if (menus) {
        s += "menus: yes\n";
        s += Line("page: %d", menus->page);
        for (const std::string& mission : menus->missions) s += Line("mission: %s", mission.c_str());
    } else {
        s += Line("flight: %s", o.flight.c_str());
    }
    s += Line("step: %u ms, seed %u, %d passes, %u.%03u s", o.stepMs, o.seed, passes, flightMs / 1000, flightMs % 1000);
    s += Line("ended: %s", ended ? "yes" : "no");
    if (outcome == kOutcomeNone)
        s += "outcome: none\n";
    else
        s += Line("outcome: %d", outcome);
    if (ended) {
        s += Line("success: %d", r.MissionSuccess);
        s += Line("kills: enemy vehicles %d, enemy objects %d, friendly vehicles %d", r.EnemyVehicleKills,
                  r.EnemyObjectKills, r.FriendlyVehicleKills);
        s += Line("losses: flight %d, friendly vehicles %d, friendly objects %d", r.FlightLost, r.FriendlyVehiclesLost,
                  r.FriendlyObjectsLost);
        s += Line("scores: vehicles %d, objects %d, credits earned %d, credits fined %d", r.VehicleScore, r.ObjectScore,
                  r.CreditsEarned, r.CreditsFined);
        s += Line("landing bonus: %d", r.LandingBonus);
    } else {
        s += "results: not written (the flight did not end)\n";
    }
    if (p.seen) {
        s += Line("damage: %.2f of limit %.2f%s", double(p.damage), double(p.damageLimit), p.killed ? ", killed" : "");
        s += Line("failures: power %d, computer %d, mfg %d, speed brake %d, flaps %d, engine fire %d", p.powerFailures,
                  p.computerFailures, p.mfgFailed, p.speedBrakeFailed, p.flapsFailed, p.engineFire);
        s += Line("fuel: internal %.1f lb, external %.1f lb", double(p.internalFuel), double(p.externalFuel));
        s += Line("position: north %.1f, east %.1f, down %.1f ft", double(p.position.x), double(p.position.y),
                  double(p.position.z));
    } else {
        s += "player: never seen\n";
    }
    s += net.Text();
    s += Line("trace hash: %016" PRIx64, hash);
    if (menus) s += RosterText();
    return s;
}

// What the helmet display showed in the pass, as `name value` pairs on one line: its readouts'
// values, the bank and flight-path angles it drew with, and the state its status panel reads.
std::string DisplayLine(const CGameWorld& world, const CPlaneObject* plane) {
    const auto* hmd = dynamic_cast<const CHMDObject*>(world.FindObjectByType(kTypeHelmetDisplay));
    if (!hmd || !plane) return "display none\n";
    const int32_t damage = plane->damageLimit > 0.0f ? platform::TruncateClamped<int32_t>(
                                                           plane->damage / plane->damageLimit * 100.0, 0, 100, 0)
                                                     : 0;
    return Line(
        "mode %d page %d heading %d airspeed %d altitude %d aoa %d vs %d roll %d fpa %d master %d tsd %d "
        "damage %d endurance %d left %d right %d centre %d",
        hmd->mode, hmd->page, hmd->heading.lastValue, hmd->airspeed.lastValue, hmd->altitude.lastValue / 10 * 10,
        hmd->aoa.lastValue, hmd->verticalSpeed.lastValue,
        platform::TruncateOr<int32_t>(-hmd->bankIndicator.lastBank, 0),
        platform::TruncateOr<int32_t>(hmd->flightPathMarker.gamma, 0), plane->masterMode, plane->tsdScaleIndex, damage,
        platform::TruncateOr<int32_t>(plane->enduranceMinutes, 0), plane->leftStoreCount, plane->rightStoreCount,
        plane->centerStoreCount);
}

// The selected contact's distance (miles) the target displays take: the air contact's in
// air-to-air mode, the boat's in boat mode, -1 without one.
float SelectedRange(const CPlaneObject& plane) {
    if (plane.masterMode == 1 && plane.selectedAirTrack) return plane.selectedAirTrack->distance;
    if (plane.masterMode == 3 && plane.selectedBoat) return plane.selectedBoat->distance;
    return -1.0f;
}

// The frame's state line: what the helmet display showed and the selected contact's range,
// then what the cockpit panel reads.
std::string StateLine(const CGameWorld& world, const CPlaneObject* plane) {
    std::string line = DisplayLine(world, plane);
    if (!plane) return line;
    char range[32];
    std::snprintf(range, sizeof range, " range %.4f ", double(SelectedRange(*plane)));
    line.insert(line.size() - 1, range + PanelStateLine(*plane));
    return line;
}

bool CheckOptions(const FlightOptions& o, std::string& error) {
    if (o.seconds < 1 || o.seconds > 3600) return error = "the seconds must be 1 to 3600", false;
    if (o.stepMs < 1 || o.stepMs > 1000) return error = "the step must be 1 to 1000 ms", false;
    if (o.outDir.empty()) return error = "no output folder given", false;
    return true;
}

// A script that moves the stick flies with one of the axes it moves, X and Y at least (a
// throttle or rudder axis takes those over from the keys every frame, as a real stick's
// does); one that does not flies on the keys alone, with no stick: 0.
int StickAxes(const std::vector<FlightInput>& script) {
    int axes = 0;
    for (const FlightInput& in : script) {
        if (in.kind == FlightInputKind::Axis) axes = std::max(axes, int(in.code) + 1);
        if (in.kind == FlightInputKind::Axis || in.kind == FlightInputKind::Button || in.kind == FlightInputKind::Hat)
            axes = std::max(axes, 2);
        // The attack flies on the stick and its throttle.
        if (in.kind == FlightInputKind::Attack) axes = std::max(axes, 3);
    }
    return axes;
}

// Installs the scripted stick and the manual clock for one run and takes both away after it.
// The menus, installed for a run with menus, go with it.
class RunScope {
public:
    explicit RunScope(const platform::ScriptedJoystick* stick) { platform::InstallScriptedJoystick(stick); }
    ~RunScope() {
        platform::InstallScriptedJoystick(nullptr);
        platform::UseRealClock();
        SetMenuProcessFactory(nullptr);
        SetMouseCursorFactory(nullptr);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

}  // namespace

HeadlessFlight::Result HeadlessFlight::Fly(std::string& error) {
    summary_.clear();
    if (!CheckOptions(options_, error)) return Result::Refused;
    const bool menus = options_.menus;
    platform::Settings::Get().Set(platform::kSettingStartFlight, menus ? "" : options_.flight);
    MessageReportCapture reports;
    if (!CheckStartupSettings()) {
        error = "the settings were refused";
        if (!reports.Texts().empty()) error += ": " + reports.Texts().back();
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return Result::Refused;
    }
    const std::filesystem::path out = options_.outDir;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) return error = "cannot make " + out.string() + ": " + ec.message(), Result::Failed;

    // A desktop's focus, mouse and paint events would reach the queue between the script's keys:
    // headless there is no desktop, and on a display its events are not taken.
    platform::UseHeadlessDrivers(options_.display);
    InstallFlightProcesses();
    if (menus) InstallFrontEnd();
    InstallCockpitDisplays();
    InstallCockpitDevices();
    InstallNetworkServices();
    // The stick is installed before the program starts: the world looks for one when it is made.
    const int axes = StickAxes(options_.script);
    platform::ScriptedJoystick stick(axes ? axes : 2);
    RunScope scope(axes ? &stick : nullptr);
    Application app;
    app.Window().IgnoreDesktopEvents(options_.display);
    if (!StartOnManualClock(app, kStartMs, options_.stepMs, error, options_.developer ? "-isprogrammer" : ""))
        return Result::Failed;
    if (options_.display && !app.Window().HasDisplay()) {
        app.Shutdown();
        return error = "there is no display to show the flight on (SDL_VIDEODRIVER, DISPLAY)", Result::Refused;
    }
    platform::SRand(options_.seed);

    CGameWorld& world = *app.World();
    PassProfile profile(app);
    bool flying = false;  // only the flight's passes are timed
    const double paceStart = platform::WallSeconds();
    uint64_t pacedMs = 0;
    uint32_t stepMs = options_.stepMs;  // the last pass's step
    auto step = [&]() -> bool {
        stepMs = options_.stepMs;
        if (options_.realPace) {
            // A pass waits for the wall clock. In a network game one that falls behind it (slow
            // passes) steps further, so that the other machine keeps the same time as this one;
            // alone, the flight keeps its steps and flies as at the manual pace.
            const double behind = platform::WallSeconds() - paceStart - double(pacedMs + stepMs) / 1000.0;
            if (behind < 0)
                platform::SleepMs(uint32_t(-behind * 1000));
            else if (world.dplayActive || world.onlineActive)
                stepMs += uint32_t(std::min(behind * 1000.0, double(kMostCatchUpMs)));
            pacedMs += stepMs;
        }
        platform::AdvanceManualClock(stepMs);
        return flying ? profile.Pass() : app.Pass();
    };
    for (uint32_t waited = 0; !menus && !(world.missionMode && world.view3DOn); waited += stepMs) {
        if (waited >= kFlightStartLimitMs)
            return error = "the flight '" + options_.flight + "' did not start", Result::Failed;
        if (!step()) return error = "the program stopped before the flight started", Result::Failed;
    }

    flying = true;
    platform::TraceHash hash;
    auto* log = new MessageLog(&world, app.ExecuteList(), app.PostOffice());
    PlayerState player;
    int32_t outcome = kOutcomeNone;
    bool ended = false;
    MissionResults results{};
    MenuRun menuRun;
    OnlineSummary online;
    bool inFlight = world.missionMode != 0;
    ScriptFeed feed(options_.script, app.Window(), stick, world);
    uint32_t flightMs = 0;
    int pass = 0;
    NetworkTrace netTrace;
    // Without menus the run ends with its flight; with them it goes on until the program quits.
    while (flightMs < options_.seconds * 1000 && !(ended && !menus)) {
        if (!feed.Feed(flightMs, error)) {
            app.Shutdown();
            return Result::Failed;
        }
        if (!step()) {
            if (menus && app.ExitCode() == 0) break;
            return error = menus ? "the program failed" : "the program stopped during the flight", Result::Failed;
        }
        flightMs += stepMs;
        hash.AddValue(pass);
        log->AddTo(hash);
        AddVehicles(world, hash);
        const CPlaneObject* plane = PlayerAircraft(world);
        if (plane) Remember(*plane, player);
        netTrace.Pass(world, flightMs);
        if (const auto* director = dynamic_cast<const CMissionDirObj*>(world.FindObjectByType(kTypeMissionDirector)))
            if (director->outcome != kOutcomeNone) outcome = director->outcome;
        if (world.missionMode && !inFlight) menuRun.missions.push_back(MissionFilePath(world));
        // The return to the menus leaves the mission mode once it has written the results.
        if (inFlight && !world.missionMode) {
            ended = true;
            results = world.missionResults;
        }
        inFlight = world.missionMode != 0;
        if (options_.frameEvery && pass % int(options_.frameEvery) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05d.png", pass);
            if (!platform::SaveSurfacePng(ShownFrame(app), (out / name).string(), &error))
                return error = std::string(name) + ": " + error, Result::Failed;
            std::snprintf(name, sizeof name, "frame_%05d.txt", pass);
            const std::string line = StateLine(world, plane);
            if (!platform::WriteFileAtomically((out / name).string(), line.data(), line.size()))
                return error = "cannot write " + (out / name).string(), Result::Failed;
        }
        online.Observe(world);
        if (observer_) observer_(FlightPass{pass, flightMs, &world, plane});
        ++pass;
    }
    menuRun.page = int32_t(world.currentPage);
    app.Shutdown();
    for (const std::string& text : reports.Texts()) hash.Add(text.data(), text.size());

    summary_ = SummaryText(options_, pass, flightMs, ended, outcome, results, player, hash.Value(),
                           menus ? &menuRun : nullptr, netTrace);
    if (menus) summary_ += online.Text();
    if (options_.profile) summary_ += profile.Line() + "\n";
    const std::string file = (out / kSummaryName).string();
    if (!platform::WriteFileAtomically(file, summary_.data(), summary_.size()))
        return error = "cannot write " + file, Result::Failed;
    return Result::Flown;
}
