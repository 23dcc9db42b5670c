#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "app/kernel/airbase_record.h"
#include "app/kernel/arena_damage_query.h"
#include "app/kernel/mission_results.h"
#include "app/kernel/pointer_list.h"
#include "app/kernel/post_office.h"
#include "platform/base/memory_block.h"
#include "platform/input/joystick.h"
#include "platform/video/surface.h"

class CProcess;
class CPlayerData;
class CArenaSession;
class CRadioChat;
class RadioChatKeys;
class RadioChatLines;
class CForceFeedbackObject;
class CMenuPage;
class HarrikFile;
namespace platform {
class DisplayDevice;
class ManualResetEvent;
class Surface;
class Window;
class WorkerThread;
struct Point;
struct Rect;
}  // namespace platform

// Tear-down steps that belong to later subsystems. Whoever creates the objects sets the
// matching hook; the world's destructor calls each one that is set.
struct WorldTeardownHooks {
    // Destroys the menu page list from its head page and frees the head (front end).
    void (*destroyPageList)(CMenuPage* head) = nullptr;
    // Shuts the force-feedback stick down, releases it and deletes the object.
    void (*destroyForceFeedback)(CForceFeedbackObject* stick) = nullptr;
    // Stops the peer-session receive thread and closes the session; safe without one.
    void (*dplayShutdown)(CGameWorld* world) = nullptr;
};

// One received peer-session record waiting for the multiplayer process. The receive thread
// fills a slot it sees free: it clears `free`, writes the record, its senders and its place in
// the arrival order, then sets `taken` with release order. The main thread reads a slot only
// after it sees `taken` with acquire order, takes the slots in arrival order, and once done
// with the record clears `taken` and then sets `free` with release order.
struct DPlayInboxSlot {
    std::atomic<uint32_t> taken{0};
    std::atomic<uint32_t> free{1};
    platform::MemoryBlock data;
    uint32_t from = 0xFFFFFFFFu;
    uint32_t to = 0xFFFFFFFFu;
    uint32_t arrival = 0;
};

// The network clock's corrections, kept by the multiplayer process: the lag estimate, the rate
// the clock runs at (0.95 to 1.05) and the player whose clock the others follow.
struct NetTiming {
    float interval = 0.1f;  // seconds
    float rate = 1.0f;
    uint32_t masterId = 0;
};

// Options of the two-player host screens.
struct HostOptions {
    uint32_t aircraftFirst = 0;
    uint32_t aircraftSecond = 0;
    uint32_t altitudeFirst = 3000;  // feet; the screens offer 3000, 9000 or 13000
    uint32_t altitudeSecond = 3000;
    uint32_t distanceMiles = 2;
    // Store types: the wing and centre store of the first aircraft, then of the second.
    int32_t stores[4] = {};
};

// The aircraft, stores and launch site chosen for a network or online game, and the side
// chosen online: the front end's choices, which the network missions' builders read.
struct NetChoice {
    int32_t aircraftType = 0;  // a visual type
    int32_t centerStoreType = 0;
    int32_t wingStoreType = 0;
    int32_t launchSite = 0;
    int32_t onlineSide = 0;
};

struct BasePoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float radius = 0.0f;  // feet
    uint32_t owner = 0;
};

// The world's game mode: what the menus launched, which picks the mission file.
enum GameMode : uint32_t {
    kModeCampaign = 0,
    kModeTestMission = 1,
    kModeFreeFlight = 2,
    kModeTwoPlayer = 3,  // modem or serial cable
    kModeNetwork = 4,
    kModeLandingTraining = 5,
    kModeAirToGroundTraining = 6,
    kModeAirToAirTraining = 7,
    kModeCarrierTraining = 8,
    kModeOnline = 9,
};

inline constexpr int kDPlayInboxSlots = 30;
inline constexpr int kNetPlayerSlots = 32;
inline constexpr int kNetNameSlots = 8;
inline constexpr int kMaxMissionAreas = 11;

// Opponents of the air-to-air training: three groups of four.
struct TrainingA2A {
    uint32_t types[12] = {14, 14, 14, 14, 11, 11, 11, 11, 22, 22, 22, 22};
    uint32_t levels[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
};

// The players of a peer-session game by slot (entry 0 is the host's), and where the players
// of the eight name slots last said they were.
struct NetPlayers {
    NetPlayers();
    uint32_t inUse[kNetPlayerSlots] = {};
    uint32_t ids[kNetPlayerSlots] = {};
    float positions[kNetNameSlots][3];  // feet
};

// Areas of the mission in which ground targets are placed.
struct MissionAreas {
    float radii[kMaxMissionAreas] = {};       // feet
    float centres[kMaxMissionAreas][3] = {};  // feet
    uint32_t count = 0;
};

// The one game world: the registry of every live process, in creation order, and the
// blackboard through which the front end, the mission code, the displays and the network
// code share state.
class CGameWorld {
public:
    CGameWorld();
    ~CGameWorld();
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // Registry.
    PtrNode<CProcess>* AddObject(CProcess* process);
    void RemoveObject(PtrNode<CProcess>* node);
    CProcess* FindObjectByType(int32_t type) const;
    void CollectObjectsByType(PtrList<CProcess>& out, int32_t type) const;
    void ReleaseDeviceObjects();
    int InitDeviceObjects();
    int RestoreSurfaces();
    void DeleteAllObjects();
    // World objects by serial number, for the flight code: each world object adds itself when
    // made and removes itself when deleted. Null when no live object has the serial.
    void AddObjectSerial(uint32_t serial, CProcess* object);
    void RemoveObjectSerial(uint32_t serial);
    CProcess* FindObjectBySerial(uint32_t serial) const;

    // Airbases and base points, called by mission loading in this order.
    void ReadAirbaseFile(const char* path);
    void LoadBasePoints(const MissionBaseData& mission);
    void BuildAirbases(const MissionBaseData& mission);

    // The online login: a new arena session (through the installed factory) runs its login
    // dialog and stays the world's session only when the player is then online. An earlier
    // session, and one whose login failed, go to the launcher for deletion. onlineActive.
    uint32_t StartArenaSession();

    PtrList<CProcess> objectList;
    char dataRoot[16] = {};
    uint32_t startCount = 0;
    platform::Window* mainWindow = nullptr;
    uint32_t view3DOn = 0;
    char loginName[256] = {};
    char loginPassword[256] = {};
    uint32_t savePassword = 1;
    int32_t masterVolume = 100;
    int32_t voiceVolume = 100;
    int32_t musicVolume = -1500;  // 1/100 dB; at or below -3000 the menu music is off
    uint32_t skyTextures = 1;
    uint32_t fogOn = 0;
    uint32_t gouraud = 1;
    uint32_t manualRudder = 0;
    uint32_t keysToPage = 0;
    uint32_t developerMode = 0;
    uint32_t clearBackBuffer = 0;
    uint32_t alphaBlending = 0;
    uint32_t zBufferOn = 0;
    uint32_t normalDamage = 1;
    uint32_t arcadeMode = 1;
    uint32_t clouds = 1;
    uint32_t currentPage = 0;
    uint32_t returnPage = 0;
    CMenuPage* pageList = nullptr;
    CPlayerData* currentPilot = nullptr;
    uint32_t savePilot = 1;
    uint32_t gameMode = 0;
    char playerName[20] = {};
    char systemUserName[10] = {};  // the login name the name dialog offers
    char playerNames[kNetNameSlots][20] = {};
    char playerTexts[8][50] = {};
    uint32_t dplayActive = 0;
    uint32_t netGame = 0;
    CRadioChat* radioChat = nullptr;
    HostOptions hostOptions;
    NetChoice netChoice;
    int32_t trainingAircraft = 0;  // the visual type the player flies in training
    MissionResults missionResults{};
    // 1 once the mission director has written the results of the flight; each mission load
    // clears it with the block, so a flight that ended without results never shows old ones.
    uint32_t missionResultsReady = 0;
    TrainingA2A trainingA2A;
    platform::JoystickCaps joyCaps;
    uint32_t joystickPresent = 1;
    uint32_t joystickPolling = 0;
    float enemySize = 1.0f;
    float enemySurvivability = 1.0f;
    float playerSurvivability = 1.0f;
    float altitudeSensitivity = 1.0f;
    float deadZone = 0.0f;
    DPlayInboxSlot dplayInbox[kDPlayInboxSlots];
    // The peer session's names (code page 1251), its kind and this machine's place in it.
    char dplayUserName[100] = {};
    char dplaySessionName[100] = {};
    uint32_t dplayLocalNetwork = 0;  // a local-network game: the host may move to another player
    uint32_t dplayModemCaller = 0;   // this machine calls in a two-player game
    NetTiming netTiming;
    NetPlayers netPlayers;
    uint32_t flightRunning = 0;
    // 1 while a mission is loaded and flown, 0 in the menus (set by the setup commands).
    uint32_t missionMode = 0;
    CArenaSession* arenaSession = nullptr;
    ArenaDamageQuery* arenaDamage = nullptr;  // the arena session's damage query, while there is one
    uint32_t onlineActive = 0;
    // The menus' quit flag: raised when an online or peer-session connection was lost or the
    // game is to end.
    uint32_t netSessionEnded = 0;
    // Raised when the settings dialog is left with its joystick button.
    uint32_t joystickRequest = 0;
    // The flight's mission kind and the menus' extras.
    uint32_t trainingMission = 0;     // 1 while a training mission is loaded
    uint32_t airToGroundVariant = 0;  // which air-to-ground training mission: 0, 1 or another
    uint32_t extraGunner = 0;         // a typed code of the menus: the two-seater gets its gunner
    // Network object numbers: this machine's aircraft are their object ids plus the slot base.
    int32_t netSlotBase = 0;
    int32_t netSlotsPerMachine = 4;
    // The network clock (seconds, advanced each frame by the multiplayer process) and its value
    // before the last advance; its corrections are netTiming.
    float netClock = 0.0f;
    float netClockPrevious = 0.0f;
    // This machine's player slot in a peer-session game (0 on the host; the host gives the
    // others theirs), the first name slot that the slot shifts, and whether the local player
    // has launched from the network screens.
    int32_t netOwnSlot = 0;
    int32_t netNameSlotBase = 0;
    uint32_t netLaunched = 0;
    uint32_t killedRemoteCount = 0;
    int32_t netScore = 0;
    HarrikFile* artworkArchive = nullptr;
    uint32_t overlayMemoryCaps = 0x4000;  // video memory
    CForceFeedbackObject* forceFeedback = nullptr;
    // The peer-session receive thread and the event that tells it to end.
    platform::ManualResetEvent* dplayKillEvent = nullptr;
    platform::WorkerThread* dplayReceiveThread = nullptr;
    // Peer-session holder; NetSendMessage reads it.
    DPlayInfo dplayHolder;
    DPlayInfo* dplayInfo = &dplayHolder;
    CPostOffice* postOffice = nullptr;
    MissionAreas missionAreas;
    PtrList<AirbaseRecord> airbases;
    BasePoint basePoints[kMaxBasePoints];
    uint32_t basePointCount = 0;
    // Explosions and munitions: the live explosion objects (firing code caps its shots by
    // them; never below 0), the munitions' last hit-sound times (execute-list seconds) and the
    // explosion statistics of the developer report, kept here because the world lives for the
    // whole run.
    int32_t liveExplosions = 0;
    float lastAircraftHitSound = 0.0f;
    float lastGroundHitSound = 0.0f;
    int32_t explosionStats[35] = {};

    // The frame's device and render-setting copies, kept by the display code.
    platform::DisplayDevice* ddraw = nullptr;
    platform::Rect* dirtyExtents = nullptr;  // the extents of the frame being drawn
    platform::Surface* backBuffer = nullptr;
    platform::Surface* frontBuffer = nullptr;
    uint32_t clientWidth = 0;
    uint32_t clientHeight = 0;
    uint32_t hardwareDevice = 0;
    uint32_t fogColor = 0;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    uint32_t mode640x400 = 0;
    uint32_t mode640x480 = 0;
    uint32_t fullscreen = 0;
    const platform::Point* clientOrigin = nullptr;  // the client area's top left on the screen
    // The driver and texture state InitView found; the texture loaders read these copies.
    uint32_t rampDriver = 0;              // the driver uses the mono (ramp) colour model
    platform::SurfaceDesc textureFormat;  // the current texture format's surface description
    uint32_t texturesDisabled = 0;        // the frame hands out no texture handles

    WorldTeardownHooks teardown;

    // The joystick button map: entry c is the flight command (1 to 29, 0 none) of button code
    // c; entry 0 is not used. It starts as the factory map until an option file replaces it.
    static constexpr int kButtonMapSize = 257;
    uint8_t buttonMap[kButtonMapSize] = {};
    // Clears the map and binds the factory buttons.
    void SetDefaultButtonMap();
    // The same into another map of the same size (the joystick page's edit copy).
    static void FillDefaultButtonMap(uint8_t (&map)[kButtonMapSize]);
    // The command of a button code; codes beyond the map give none.
    uint8_t ButtonCommand(uint32_t code) const { return code < kButtonMapSize ? buttonMap[code] : 0; }
    // Raised when the option files are first loaded in a run; the joystick page takes it.
    uint32_t buttonMapReload = 0;

    // The option words as "PlayerData\SetupVars.bin" holds them, and the chosen 3-D driver's
    // name; loading copies the words to the live settings (the fields above and the
    // application state's render options), the words below among them.
    static constexpr int kSetupWords = 28;
    int32_t setupWords[kSetupWords] = {};
    char driverName[80] = {};
    int32_t spareOptions[3] = {1, 1, 1};  // words 0, 1 and 12, which nothing else reads
    uint32_t soundOn = 1;
    uint32_t musicOn = 1;
    uint32_t voicesOn = 1;

    // The flight commands' view of the network game: the radio chat's keyboard flags and the
    // lines the cockpit shows (both null while no chat exists), and whether this machine hosts
    // the peer-session game.
    RadioChatKeys* chatKeys = nullptr;
    RadioChatLines* chatLines = nullptr;
    uint32_t dplayHost = 0;

private:
    void RemoveMissionAirbases();
    void FreeAirbases();

    bool airbaseFileTried_ = false;
    std::unordered_map<uint32_t, CProcess*> serials_;
};
