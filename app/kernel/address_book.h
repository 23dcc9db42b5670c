#pragma once
#include <cstdint>

// The post office's address book: the process types, the message groups and every id sent
// on them. Senders and receivers name them from here and nowhere else.

// Process types: the type fixes a process's place in the frame order and lets others
// find it in the world.
enum ProcessType : int32_t {
    kTypeMissionLauncher = 1,
    kTypeViewport = 2,
    kTypeScene = 3,
    kTypeWorldObject = 4,
    kTypeSetup = 5,
    kTypeJoystick = 6,
    kTypeSoundManager = 7,
    kTypeSoundStream = 8,
    kTypeBltManager = 10,
    kTypeMouseCursor = 11,
    kTypeEmptySlot = 12,
    kTypeMenu = 13,
    kTypeCockpitOverlay = 14,
    kTypeLandTiles = 15,
    kTypeMissionDirector = 16,
    kTypeScreenTint = 18,
    kTypeGunManager = 21,
    kTypeStickEffects = 26,
    kTypeMultiplayer = 27,
    kTypeHelmetDisplay = 29,
    kTypeFullScreenMovie = 30,
    kTypeVideoControl = 31,
    kTypeArenaSession = 32,
    kTypeRadioChat = 33,
};

// Message groups, one bit each; a process subscribes with the bits of the groups it reads.
inline constexpr uint32_t kGroupLauncher = 0x1;   // mission-launcher commands
inline constexpr uint32_t kGroupInput = 0x2;      // the game's user input
inline constexpr uint32_t kGroupSound = 0x4;      // sound and voice ids
inline constexpr uint32_t kGroupRawInput = 0x8;   // window input, the window message as the id
inline constexpr uint32_t kGroupAircraft = 0x10;  // non-player aircraft
inline constexpr uint32_t kGroupSetup = 0x20;     // setup commands
inline constexpr uint32_t kGroupBlit = 0x40;      // blit-manager commands
inline constexpr uint32_t kGroupCockpit = 0x100;  // cockpit view and helmet-display commands
inline constexpr uint32_t kGroupMissionDirector = 0x200;
inline constexpr uint32_t kGroupSoundStream = 0x400;
inline constexpr uint32_t kGroupSoundControl = 0x800;  // sound-manager controls
inline constexpr uint32_t kGroupScreenTint = 0x1000;
inline constexpr uint32_t kGroupMovingObjects = 0x4000;  // also read by the menu process and the stick effects
inline constexpr uint32_t kGroupStickEffects = 0x20000;
inline constexpr uint32_t kGroupNetwork = 0x40000;     // peer-session records, the net id as the id
inline constexpr uint32_t kGroupPartMotion = 0x80000;  // part motions completed
inline constexpr uint32_t kGroupGuns = 0x100000;       // gun emplacements
inline constexpr uint32_t kGroupVideoEnd = 0x200000;   // video controls
inline constexpr uint32_t kGroupTargetManager = 0x400000;

// Group 0x1.
inline constexpr uint32_t kLauncherStart = 0;
inline constexpr uint32_t kLauncherDelete = 1;  // p3 = the process
inline constexpr uint32_t kLauncherLoadMission = 2;
inline constexpr uint32_t kLauncherReturnToMenus = 3;

// Group 0x2.
inline constexpr uint32_t kInputJoyX = 0;
inline constexpr uint32_t kInputJoyY = 1;
inline constexpr uint32_t kInputJoyZ = 2;
inline constexpr uint32_t kInputJoyR = 3;
inline constexpr uint32_t kInputJoyButtons = 4;   // buttons low 16 bits, hat high 16 bits
inline constexpr uint32_t kInputMouseMove = 5;    // p1 the packed position, from the mouse cursor
inline constexpr uint32_t kInputLeftButton = 6;   // pressed, from the mouse cursor
inline constexpr uint32_t kInputRightButton = 7;  // pressed, from the mouse cursor
inline constexpr uint32_t kInputChar = 9;
inline constexpr uint32_t kInputKeyDown = 10;
inline constexpr uint32_t kInputKeyUp = 11;

// Group 0x20.
inline constexpr uint32_t kSetupInitDisplay = 1;
inline constexpr uint32_t kSetupLoadMission = 2;
inline constexpr uint32_t kSetupReturnToMenus = 3;

// Group 0x40.
inline constexpr uint32_t kBlitCursorOff = 0;
inline constexpr uint32_t kBlitCursorOn = 1;
inline constexpr uint32_t kBlitFullScreen = 2;  // p1 = view index, p3 = surface

// Group 0x200: the mission director's events. p2 is the index (an object id) as a float.
inline constexpr uint32_t kDirectorDestroyed = 1;             // p1 shooter, p3 a MissionEvent or null
inline constexpr uint32_t kDirectorPlayerSeen = 4;            // from mission files
inline constexpr uint32_t kDirectorMarkGoal = 5;              // p1 actor; from mission files
inline constexpr uint32_t kDirectorEndNow = 6;                // p1 object id
inline constexpr uint32_t kDirectorEjectedAtBase = 11;        // p1 object id
inline constexpr uint32_t kDirectorMissionLost = 12;          // p1 object id; from mission files
inline constexpr uint32_t kDirectorEjectedAway = 13;          // p1 object id
inline constexpr uint32_t kDirectorLanding = 15;              // p1 the lander, p2 the landing value
inline constexpr uint32_t kDirectorSystemDamage = 22;         // p1 system 0 to 5, or 6 to clear them
inline constexpr uint32_t kDirectorWingStoreReleased = 23;    // p1 object id
inline constexpr uint32_t kDirectorCenterStoreReleased = 24;  // p1 object id
inline constexpr uint32_t kDirectorWindowsKey = 25;           // also from mission files

// Group 0x400.
inline constexpr uint32_t kSoundStopStreams = 666;  // every stream stops

// Group 0x800.
inline constexpr uint32_t kSoundRestoreEngineLevel = 68;
inline constexpr uint32_t kSoundStopFlight = 73;
inline constexpr uint32_t kSoundPause = 74;
inline constexpr uint32_t kSoundResume = 75;
inline constexpr uint32_t kSoundEngineVolume = 82;
inline constexpr uint32_t kSoundEffectsOn = 85;
inline constexpr uint32_t kSoundEffectsOff = 86;
inline constexpr uint32_t kSoundVoicesOn = 87;
inline constexpr uint32_t kSoundVoicesOff = 88;

// Group 0x4: the aircraft's engine, wind and boost sounds, and its voices (a pair each: the
// first side's id, then the second side's).
inline constexpr uint32_t kSoundEngineStopped = 10;  // p2 -175.0 as a float
inline constexpr uint32_t kSoundEngineStop = 40;
inline constexpr uint32_t kSoundEngineSpool = 43;     // p2 the spool as a float
inline constexpr uint32_t kSoundLoadJetEngines = 44;  // the player's engine sounds, once
inline constexpr uint32_t kSoundOutsideWind = 50;
inline constexpr uint32_t kSoundCockpit = 51;    // the cockpit sounds back, the wind stops
inline constexpr uint32_t kSoundWindLevel = 52;  // p1 the level x -1000
inline constexpr uint32_t kSoundBoostOn = 116;
inline constexpr uint32_t kSoundBoostOff = 117;
struct VoicePair {
    uint32_t firstSide, secondSide;
};
inline constexpr VoicePair kVoiceAutopilotOff{1012, 2012};
inline constexpr VoicePair kVoiceFlameOut{1082, 2083};
inline constexpr VoicePair kVoiceLowFuel{1050, 2051};

// Group 0x4: the gear and flap sounds and the voices of the pilot's aircraft systems (FAD,
// approach, visual lock; the gear's and flaps' failure voices are the damage model's below).
inline constexpr uint32_t kSoundFlapsUp = 14;
inline constexpr uint32_t kSoundGearUp = 16;
inline constexpr uint32_t kSoundGearDown = 17;
inline constexpr uint32_t kSoundFlapsDown = 121;
inline constexpr VoicePair kVoiceFadDisengaged{1018, 2018};
inline constexpr VoicePair kVoiceFadEngaged{1019, 2019};
inline constexpr VoicePair kVoiceVisualLockOff{1031, 2030};
inline constexpr VoicePair kVoiceStripBase{1039, 2040};  // + the strip number, 1 to 4
inline constexpr VoicePair kVoiceAutoLandActive{1045, 2046};
inline constexpr VoicePair kVoiceTargetLost{1086, 2087};

// Group 0x4: the menus' sounds and music.
inline constexpr uint32_t kSoundMenuClick = 0;   // a command or navigation click
inline constexpr uint32_t kSoundMenuButton = 8;  // a button, room, item or list page
inline constexpr uint32_t kSoundMenuChoice = 9;  // a choice of the main or single-play menu
inline constexpr uint32_t kSoundMenuMusic = 118;      // p2 the music volume as a float
inline constexpr uint32_t kSoundMenuMusicStop = 119;

// Group 0x100: the player's view, from its aircraft to the cockpit overlay and the helmet
// display. Ids 0 to 17 and 22 name the view shown; these three tell what changed.
inline constexpr uint32_t kCockpitPanelHidden = 18;
inline constexpr uint32_t kCockpitBack = 19;
inline constexpr uint32_t kCockpitHeadUpToggle = 20;

// Group 0x20000: the stick effects started, tuned or stopped.
inline constexpr uint32_t kStickCannon = 1;
inline constexpr uint32_t kStickShaker = 2;  // p2 = strength as a float
inline constexpr uint32_t kStickImpact = 3;  // p1 = direction, hundredths of a degree
inline constexpr uint32_t kStickBump = 4;
inline constexpr uint32_t kStickStallShaker = 5;
inline constexpr uint32_t kStickBuffet = 6;  // p2 = strength as a float
inline constexpr uint32_t kStickForce = 7;
inline constexpr uint32_t kStickStopAll = 8;
inline constexpr uint32_t kStickStopBuffet = 9;
inline constexpr uint32_t kStickSwitchClick = 10;
inline constexpr uint32_t kStickTouchdown = 11;

// Group 0x40000: net ids the post office's sender treats apart.
inline constexpr uint32_t kNetPlayerInfo = 0;    // a player's record of the network screens
inline constexpr uint32_t kNetSessionBlob = 1;   // the two-player game's settings
inline constexpr uint32_t kNetPosition = 2;      // the frequent position record
inline constexpr uint32_t kNetClockRequest = 4;
inline constexpr uint32_t kNetClockAnswer = 5;
inline constexpr uint32_t kNetHostClock = 6;
inline constexpr uint32_t kNetJoinResponse = 7;  // join handshake: sent to the block's addressee
inline constexpr uint32_t kNetAssignSlot = 8;    // join handshake: sent to the block's addressee
inline constexpr uint32_t kNetRollCall = 9;      // every player answers with its player record
inline constexpr uint32_t kNetNewHost = 15;      // the sender has become the host
// Posted on this machine only: the peer or online session has ended, and (by the peer-session
// module) an error.
inline constexpr uint32_t kNetSessionOver = 16;
inline constexpr uint32_t kNetSessionError = 17;  // p1 the error code, p3 a text block for the receiver
inline constexpr uint32_t kNetTargetDamageReport = 23;  // p1 the online index, p2 the percentage as a float
// The radio chat's record: a peer-session line (p3 the record, its text at byte 32, 80 bytes),
// and the online lines from and to the arena session.
inline constexpr uint32_t kNetChat = 19;
inline constexpr uint32_t kNetOnlineChatIn = 21;   // freed by the chat
inline constexpr uint32_t kNetOnlineChatOut = 22;  // freed by the arena session

// Group 0x100000: the blast reports (app/kernel/blast_report.h).
inline constexpr uint32_t kBlastNearest = 0;  // the nearest emplacement within 300 ft
inline constexpr uint32_t kBlastArea = 1;     // every emplacement within 3000 ft

// The aircraft's hits, ground contact and crash: sounds on group 0x4, the white tint on
// group 0x1000 and its peer-session records on group 0x40000.
inline constexpr uint32_t kSoundGearRumbleOn = 18;
inline constexpr uint32_t kSoundHitOnMeFirst = 27;  // to 32, in turn
inline constexpr uint32_t kSoundHitOnMeLast = 32;
inline constexpr uint32_t kSoundHitObject = 69;
inline constexpr uint32_t kSoundGearRumbleOff = 99;
inline constexpr uint32_t kTintWhite = 2;  // p1 = level, five times the shown strength
// The player's failures; the computer's second failure calls kVoiceFlameOut.
inline constexpr VoicePair kVoiceEngineFire{1063, 2064};
inline constexpr VoicePair kVoicePowerFailed{1049, 2050};
inline constexpr VoicePair kVoiceGearFailed{1046, 2047};
inline constexpr VoicePair kVoiceSpeedBrakeFailed{1059, 2060};
inline constexpr VoicePair kVoiceFlapsFailed{1067, 2068};
inline constexpr VoicePair kVoiceComputerFailed{1048, 2049};
inline constexpr uint32_t kNetKill = 13;     // payload: the killer's object number
inline constexpr uint32_t kNetRestart = 14;  // header only
// The aircraft's other peer-session records (sim/aircraft/plane_net_records.h).
inline constexpr uint32_t kNetHit = 10;               // the damage a machine holds for another's aircraft
inline constexpr uint32_t kNetSlotNote = 11;          // read by the aircraft for nothing
inline constexpr uint32_t kNetOpponentLeft = 12;      // the other machine is back on its modem page
inline constexpr uint32_t kNetPartState = 18;         // gear, flap and speed-brake commands
inline constexpr uint32_t kNetGunDamage = 24;         // one machine's gun stations, damage limit and mounts
inline constexpr uint32_t kNetGunDamageRequest = 25;  // asks the machine of a slot base for its record 24

// Group 0x200000.
inline constexpr uint32_t kVideoStopAll = 0;  // every video control stops
inline constexpr uint32_t kVideoEnded = 1;

// Group 0x400000.
inline constexpr uint32_t kTargetOnlineDamage = 1;  // p1 the online index, p2 the percentage as a float

// The waypoint jump: p1 the waypoint (0 to 4), p2 the flight group id as a float.
inline constexpr uint32_t kInputWaypointJump = 8;      // group 0x2: the player's own jump
inline constexpr uint32_t kAircraftWaypointJump = 1;   // group 0x10: every computer-flown aircraft's
inline constexpr uint32_t kDirectorWaypointJump = 20;  // group 0x200: p1 the object id

// Window commands of the accelerator table.
inline constexpr uint16_t kCommandEscape = 2;
inline constexpr uint16_t kCommandAltEnter = 7;
inline constexpr uint16_t kCommandTab = 10;

// Stores and weapons: the sounds of the guns, the releases and the gunner (group 0x4), the
// approach voices, and the weapon record (group 0x40000).
inline constexpr uint32_t kSoundLightRound = 1;  // light gun rounds, gun pods
inline constexpr uint32_t kSoundGunStopA = 2;    // 2, 4 and 104 end the three gun sounds
inline constexpr uint32_t kSoundHeavyRound = 3;  // gun kind 2
inline constexpr uint32_t kSoundGunStopB = 4;
inline constexpr uint32_t kSoundRocket = 19;        // wing rockets (kind 5)
inline constexpr uint32_t kSoundCenterCannon = 20;  // centre kind 9
inline constexpr uint32_t kSoundCenterStore = 25;   // centre kind 8
inline constexpr uint32_t kSoundCannonRound = 103;  // gun kind 3 and the rear gunner
inline constexpr uint32_t kSoundGunStopC = 104;
inline constexpr uint32_t kVoiceEnemyApproachUsa = 1087;
inline constexpr uint32_t kVoiceEnemyApproachDaduz = 2088;
inline constexpr uint32_t kNetWeapon = 3;  // one released round or dropped store

// Group 0x10: commands for one aircraft of the mission (p1 its object id unless noted).
inline constexpr uint32_t kAircraftSetSpacing = 3;  // p1 the flight group id
inline constexpr uint32_t kAircraftFormUp = 4;
inline constexpr uint32_t kAircraftTrail = 6;
inline constexpr uint32_t kAircraftBreakUp = 7;
inline constexpr uint32_t kAircraftEchelonRight = 8;
inline constexpr uint32_t kAircraftEchelonLeft = 9;
inline constexpr uint32_t kAircraftAddDamage = 10;  // p2 the damage as a float
inline constexpr uint32_t kAircraftWaypointNine = 12;
inline constexpr uint32_t kAircraftSetWaypointIndex = 13;  // p1 the list slot, p2 the index as a float

// The flight commands of the keys: the helmet display's targets-only toggle (group 0x100).
inline constexpr uint32_t kCockpitTargetsOnlyToggle = 21;
