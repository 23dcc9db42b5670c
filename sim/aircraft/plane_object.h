#pragma once
// One vehicle of a mission that flies or floats as a rigid body: every aircraft (the player's
// and the computer-flown ones), the two carrier types, the free-moving tool viewpoint and the
// stationary box. The mission loading makes it and sets it up; its Run is the per-frame
// simulation; the cockpit and helmet displays read its fields while they draw. Most fields
// belong to one behaviour (flight step, controls, FAD, stores, guns, damage, ground contact,
// displays, network, keys) and are used there; here they get their widths and defaults.
//
// Units: feet, seconds, radians, slugs, pounds; world axes x north, y east, z down; body axes
// forward, right, down.
//
// Other names of these fields, as the AI pilot's and the mission code's texts use them:
// VehicleIndex = objectId; PlayerLevel = pilotInputLevel; PilotSkill = skillLevel;
// Destroyed = killed; AssignedCarrier = homeRunwayWord; FadPosition = formationMode;
// Guidance* = fadPoint*; Sideslip = sideslipSense; AoaReadout = alphaShown;
// StoppedOnGround = stopped; ReferenceSpeed = aiReferenceSpeed; the AI's Aileron, Elevator,
// Rudder and Throttle = aileronInput, elevatorInput, rudderInput, throttle; Brakes, Flaps,
// GearDown = brakeCommand, flapCommand, gearCommand; the gear lever flag = the gear-down flag;
// the gear motion flag = gearMotionRunning; ZoneHalf* = hitBoxHalfExtent; the AI's steering
// constants (SteerLeadTime to SteerRollBoostHighQ, in their listed order) = fadCoefficients 0
// to 25 (19, and the sideways-closure time in 26, are the FAD's alone); the autopilot block of
// the AI data file fills apAltitudeGain, apClimbGain, apIntegral, apHeadingGain, apBankGain,
// apRollDamping, apPitchDamping in that order; lastHitterId = the world object's lastHitId;
// ownedHere = its netOwned. The controller words: see sim/control/control.h. Of the scene:
// FindAirbaseAt's baseId is the heading word and its approach the runway word; an instance's
// visible is its drawn flag, a camera's stepRequest its view-changed flag.
#include <cstdint>
#include <memory>

#include "app/force/stick_feedback_trigger.h"
#include "app/kernel/pointer_list.h"
#include "render/scene/aircraft_view.h"
#include "render/target/defender_aircraft.h"
#include "sim/aircraft/approach_record.h"
#include "sim/aircraft/overlay_map.h"
#include "sim/aircraft/plane_net_records.h"
#include "sim/control/control.h"
#include "sim/director/director_aircraft.h"
#include "sim/moving/aero_data_file.h"
#include "sim/moving/moving_object.h"
#include "sim/moving/world_object_ref.h"

class CBltManager;
class CExplosionObject;
struct CMissionFlight;
struct TextOverlay;
struct AircraftTrack;
struct SurfaceTrack;
struct TTWRecord;

inline constexpr uint32_t kCategoryAircraft = 1;
inline constexpr int kGunStations = 10;  // room; the aero data gives up to 8
inline constexpr int kMunitionKinds = 6;
inline constexpr int kStoreTypes = 8;  // weapon types 0 (none) to 7
// The part motions of the aircraft's model.
enum PlanePartMotion : int32_t {
    kMotionGearDown = 1,
    kMotionGearUp = 2,
    kMotionFlapsDown = 3,
    kMotionFlapsUp = 4,
    kMotionBrakeOut = 5,
    kMotionBrakeIn = 6,
};
inline constexpr int kFormationOffsets = 8;
inline constexpr int kPlacedElements = 4;

class CPlaneObject : public CMovingObject,
                     public AircraftView,
                     public DefenderAircraft,
                     public DirectorAircraft,
                     public StickFeedbackAircraft {
public:
    // A moving object of category 1 that also receives groups 0x80000 and 0x4000, whatever
    // `mask` says; it stands at (1, 1, -10000) flying north at 300 ft/s until the mission places
    // it, and looks at itself.
    CPlaneObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                 uint32_t visualType, uint32_t mask);
    // Unbinds the stick trigger, frees the approach record and the track records, takes the
    // hung stores out of the scene; the moving object then deletes the pilot and the force.
    ~CPlaneObject() override;

    // The fields of the aircraft that the aero data file fills.
    void BindAeroValues(aero::ValueTable& table) override;
    // Where the aircraft keeps the autopilot gains of its AI data file, in the file's order.
    AutopilotHoldFields AutopilotGainFields();

    // Loads the overlay message map into overlayMessages (the player's aircraft, once). A map
    // that cannot be opened is reported and ends the program with exit code 1.
    void InitOverlayMsgs();

    // The cameras' view of the aircraft.
    bool IsHuman() const override { return human != 0; }
    float HeightAboveGround() const override { return heightAboveGround; }

    // The target manager's view of a defender, and its alert: the pilot takes the shooter as
    // its assigned target and best hostile and engages it at any range.
    int32_t DefenderVehicleIndex() const override { return objectId; }
    bool DefenderIsHuman() const override { return human != 0; }
    int32_t DefenderSide() const override { return side; }
    float DefenderDamage() const override { return damage; }
    float DefenderDamageLimit() const override { return damageLimit; }
    void EngageShooter(CWorldObject* shooter) override;

    // Role and identity.
    int32_t human = 0;
    int32_t removed = 0;  // parked or destroyed: the step runs only part motions
    int32_t side = 0;
    int32_t voiceSide = 0;         // 0 the first side's voices, 1 the second's, other none
    float skillLevel = 1.0f;       // 0 to 3
    float pilotInputLevel = 3.0f;  // 3 the player's, 0 computer-flown; stick axes read at 1 or more
    int32_t typeCode = 0;

    // Flight state.
    Vector3 bodyVelocity{};  // ft/s
    Vector3 bodyRates{};     // p, q, r in rad/s
    Vector3 worldRates{};
    Vector3 bodyAccel{};           // ft/s^2
    float speed = 1.2f;            // ft/s
    float altitude = 0.0f;         // ft
    float airDensity = 0.0f;       // slug/ft^3
    float dynamicPressure = 0.0f;  // lb/ft^2
    float mach = 0.0f;
    float sideslipSense = 0.0f;  // -1 to 1
    float alphaShown = 0.0f;
    int32_t onGround = 0;
    int32_t stopped = 0;
    int32_t airborne = 0;

    // Mass properties.
    float emptyMass = 360.0f;                               // slugs
    float baseInertia[3] = {12700.0f, 20700.0f, 32000.0f};  // slug ft^2
    float mass = 1.0f;
    float inertia[3] = {};
    Vector3 forceSum{};   // lb, body axes
    Vector3 momentSum{};  // ft lb
    Vector3 gravityDirection{0, 0, 1};

    // Controls: -1 to 1, positive elevator raises the nose; throttle 0 to 1.
    float aileronInput = 0.0f;
    float elevatorInput = 0.1f;
    float rudderInput = 0.0f;
    float throttle = 0.5f;
    float elevatorTrim = 0.0f;
    float aileronTrim = 0.0f;
    float captureRequest = 1.0f;
    float elevatorCommand = 0.0f;
    float aileronCommand = 0.0f;
    float rudderCommand = 0.0f;
    int32_t autopilotOn = 0;
    float apHoldHeading = 0.0f;
    float apHoldDown = 10000.0f;
    float apIntegral = 0.0f;
    float apAltitudeGain = 0.0015f;
    float apClimbGain = 0.015f;
    float apPitchDamping = 1.0f;
    float apHeadingGain = 2.0f;
    float apBankGain = 3.0f;
    float apRollDamping = 0.5f;
    float fadLevel = 1.0f;  // 0 to 1
    float flapCommand = 0.0f;
    float gearCommand = 0.0f;
    float brakeCommand = 0.0f;
    float flapPosition = 0.0f;
    float gearPosition = 0.0f;
    float brakePosition = 0.0f;
    float queuedFlapCommand = 0.0f;
    float queuedGearCommand = 0.0f;
    int32_t flapMotionRunning = 0;
    int32_t gearMotionRunning = 0;
    int32_t brakeMotionRunning = 0;
    int32_t lossOfControl = 0;

    // Engine, fuel and boost.
    int32_t engineRunning = 1;
    int32_t engineWasRunning = 1;
    float engineSpool = 0.0f;  // 0.12 to 1
    float spoolSent = 1.2f;
    float windLevel = 1.2f;
    float spoolSpeedLow = 100.0f;
    float spoolSpeedHigh = 236.0f;
    float spoolRateA = 0.005f;
    float spoolRateB = 0.01f;
    int32_t engineSoundMode = 0;
    float windSpeedRef = 1000.0f;  // ft/s
    float internalFuel = 300.0f;   // lb
    float externalFuel = 0.0f;
    float fuelLeak = 0.0f;        // lb/s
    float fuelFlowNormal = 0.2f;  // lb/s per unit throttle at sea level, up to throttle 0.875
    float fuelFlowHigh = 0.2f;
    float cruiseFuelFlow = 0.02f;  // lb/s
    float cruiseSpeed = 300.0f;    // knots
    float starvationTime = 0.0f;
    float minutesToHome = 0.0f;
    float enduranceMinutes = 0.0f;
    float fuelToHome = 0.0f;
    float fuelMargin = 0.0f;
    float lowFuelCallTime = 0.0f;
    int32_t fuelFlowOff = 0;
    int32_t boostOn = 0;
    int32_t boostWasOn = 0;
    float boostEnergy = 360.0f;

    // Timing (the last-run time is the process's).
    float netClockStep = 0.0f;
    int32_t fixedStep = 0;  // 1: every frame advances 0.2 s
    float subStepLimit = 0.016666668f;
    float subStepConfig = 0.0166667f;
    float countdownTimer = 0.0f;
    Vector3 savedPosition{};
    uint16_t triggerWord = 0;  // the joystick's buttons of this frame

    // FAD formation guidance.
    CPlaneObject* leader = nullptr;
    int32_t formationMode = 3;  // index into formationOffsets: 0 echelon right, 1 echelon left, 2 trail
    Vector3 formationOffsets[kFormationOffsets] = {{-60, 30, 10},   {-60, -30, 10}, {-90, 0, 10},    {-120, 60, 10},
                                                   {-120, -60, 10}, {-120, 60, 10}, {-120, -60, 10}, {-60, -30, 10}};
    Vector3 fadPoint{}, fadPointVelocity{};
    Vector3 fadPointForward{}, fadPointRight{}, fadPointDown{};
    float fadCoefficients[48] = {};

    // Elements placed each frame.
    int32_t elementCount = 1;
    Vector3 elementPosition[kPlacedElements] = {};
    Vector3 elementOrientation[kPlacedElements][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    // Stores.
    int32_t wingStoreType = 0;    // 0 none, 1 to 6
    int32_t centerStoreType = 0;  // 0 none, 4 or 7
    int32_t leftStoreCount = 0, rightStoreCount = 0, centerStoreCount = 0;
    int32_t leftReleaseStep = 1, rightReleaseStep = 1, centerReleaseStep = 1;
    float leftStoreWeight = 0.0f, rightStoreWeight = 0.0f, centerStoreWeight = 0.0f;  // lb
    CTransformNode* leftStoreInstance = nullptr;
    CTransformNode* rightStoreInstance = nullptr;
    CTransformNode* centerStoreInstance = nullptr;
    float wingReleaseInterval = 0.25f, centerReleaseInterval = 0.25f;
    float leftLastRelease = 0.0f, rightLastRelease = 0.0f, centerLastRelease = 0.0f;
    float leftLaunchSpeed = 0.0f, rightLaunchSpeed = 0.0f, centerLaunchSpeed = 0.0f;  // ft/s
    Vector3 leftLaunchUnit{}, rightLaunchUnit{}, centerLaunchUnit{};
    // Store geometry by weapon type; type 0 (no store) stays zero.
    Vector3 leftMount[kStoreTypes] = {}, leftLaunchOffset[kStoreTypes] = {};
    Vector3 rightMount[kStoreTypes] = {}, rightLaunchOffset[kStoreTypes] = {};
    Vector3 centerMount[kStoreTypes] = {}, centerLaunchOffset[kStoreTypes] = {};
    Vector3 leftLaunchDirection[kStoreTypes] = {}, rightLaunchDirection[kStoreTypes] = {};
    Vector3 centerLaunchDirection[kStoreTypes] = {};
    int32_t leftArmed = 0, rightArmed = 0, centerArmed = 0;
    int32_t wingJettisonArmed = 0, centerJettisonArmed = 0;
    int32_t hungWingStoreType = 0, hungCenterStoreType = 0;

    // Guns: the working tables, then the stations as the aero data gives them.
    int32_t gunStationCount = 0;
    int32_t gunKind[kGunStations] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t gunHmdMark[kGunStations] = {};
    int32_t gunArmed[kGunStations] = {};
    Vector3 gunPosition[kGunStations] = {};
    Vector3 gunDirection[kGunStations] = {};  // unit length
    float gunMuzzleSpeed[kGunStations] = {};
    float gunConeCos[kGunStations] = {};
    int32_t gunTurret[kGunStations] = {};
    float gunLastShot[kGunStations] = {};
    float kindInterval[kMunitionKinds] = {};  // s between rounds
    float kindFuelCost[kMunitionKinds] = {};  // lb per round
    int32_t gunFiredMark[kGunStations] = {};
    Vector3 gunFilePosition[aero::kGunStationsInFile] = {};
    Vector3 gunFileDirection[aero::kGunStationsInFile] = {};
    int32_t gunFileTurret[aero::kGunStationsInFile] = {};
    float gunFileConeCos[aero::kGunStationsInFile] = {};
    float gunFileMuzzleSpeed[aero::kGunStationsInFile] = {};

    // Gunner and threats.
    int32_t gunnerPresent = 0;
    int32_t gunnerOn = 1;
    int32_t gunnerFired = 0;
    int32_t threatFlag = 0;
    int32_t proximityFlag = 0;
    float proximityTime = 0.0f;
    int32_t threatIndex = -1;
    float threatRange = -9999.0f;
    WorldObjectRef turretTarget;

    // Damage and failures.
    float damage = 0.0f;
    float damageLimit = 20.0f;
    float secondDamageLimit = 20.0f;
    int32_t killed = 0;
    int32_t blownApart = 0;
    int32_t deathControlsSet = 0;
    float deathElevator = 0.0f;
    float deathAileron = 0.0f;
    int32_t powerFailures = 0;     // 0 to 2
    int32_t computerFailures = 0;  // 0 to 2
    int32_t mfgFailed = 0;
    int32_t speedBrakeFailed = 0;
    int32_t flapsFailed = 0;
    int32_t engineFire = 0;
    int32_t engineFireWas = 0;
    float failureDeadline = 0.0f;
    int32_t hitFlash = 0;
    float hitFlashStart = 9999999.0f;
    CWorldObject* fireEffect = nullptr;
    int32_t nextHitSound = 0;
    float lastHitRoll = 0.0f, lastHitPitch = 0.0f, lastHitHeading = 0.0f;

    // Ground and collisions.
    float wheelHeight = 1.0f;  // ft below the reference point
    float groundMargin = 1.0f;
    float heightAboveGround = 0.0f;
    float height5s = 0.0f;
    float height10s = 0.0f;
    float wheelClearance = 0.0f;
    Vector3 groundNormal{0, 0, -1};  // flat ground until the terrain is asked
    float groundProximity = 0.0f;
    int32_t wasOnGround = 0;
    int32_t rumblePlaying = 0;
    int32_t homeRunwayWord = 0;
    float lastCollisionTime = 0.0f;

    // Displays and modes.
    int32_t tsdScaleIndex = 3;  // 0 to 5
    int32_t previousTsdScaleIndex = 3;
    int32_t sideFilter = 0;  // 0 to 2
    int32_t previousSideFilter = 0;
    int32_t ttwCycleRequest = 0;
    int32_t masterMode = 1;  // 0 ground targets, 1 air-to-air, 2 landing, 3 boats
    int32_t previousMasterMode = 1;
    int32_t airspeedDisplayFlag = 0;
    int32_t inCockpit = 0;
    int32_t cockpitView = 0;
    int16_t shownViewWord = 0;
    TTWRecord* ttwRecord = nullptr;  // the helmet display's
    std::unique_ptr<ApproachRecord> approachRecord;
    PtrList<AircraftTrack> airTracks;  // the records are the aircraft's
    PtrList<SurfaceTrack> boatTracks;
    AircraftTrack* selectedAirTrack = nullptr;  // a copy, the aircraft's
    SurfaceTrack* selectedBoat = nullptr;
    float fullEndurance = 0.0f;  // minutes
    CBltManager* blitManager = nullptr;
    OverlayMessageTable overlayMessages = {};

    // The network state, online and in peer-session games: the model type shown (a copy
    // rebuilds its model when its visual type changes), and the reference state on the network
    // clock: for the player's own aircraft the last state sent as the others extrapolate it,
    // for a peer-session copy the received state (position apart) extrapolated and smoothed.
    int32_t shownVisualType = 0;
    double refPosition[3] = {};  // north, east, down
    Vector3 refBodyVelocity{}, refBodyAccel{}, refBodyRates{};
    Vector3 refForward{1, 0, 0}, refRight{0, 1, 0};
    float stateTime = 0.0f;
    // The last send (an owner) or receive (a copy); long ago, so that an owner sends at once
    // and a copy is parked until its first record.
    float lastSendTime = -10.0f;
    float sentPartCommand[3] = {};  // gear, flaps, speed brake
    double receivedPosition[3] = {};  // a copy's: the owner's last position, extrapolated

    // The guns, damage limit and store geometry of this aircraft in `tables`, and those of
    // another aircraft of its type taken over, after GunDamageGeometryFault passed them; its
    // stores hang again, and a fire goes out when its damage is below the new limit
    // (gun_damage_geometry.cpp).
    GunDamageGeometry GunDamageGeometryOf(GunTables tables) const;
    void TakeGunDamageGeometry(const GunDamageGeometry& geometry, GunTables tables);

    // Peer-session games: the records this aircraft sends and reads, and the dead reckoning
    // (plane_dead_reckoning.cpp, plane_net_rows.cpp, plane_net_gun_damage.cpp).
    // Sends the state record; the result of the send, 0 when nothing went out.
    int32_t BuildPositionRecord(CGameWorld* world);
    // Once a frame for an aircraft owned here: the state record when the others' prediction
    // has drifted, else the part-state record when a part command changed.
    virtual void SendPositionUpdate();
    // Every sub-step: an owner predicts what the others see; a copy extrapolates its received
    // state and closes the gap to it.
    virtual void DeadReckonNetState(float dt);
    // Once a frame for a copy: catches the received state up to the frame, parks a copy that
    // has gone silent, follows its part commands and stores.
    virtual void ApplyRemoteNetState();
    // The player's aircraft's guns, damage limit and store geometry, addressed to `addressee`.
    platform::MemoryBlock BuildGunDamageRecord(uint32_t addressee) const;
    void ApplyGunDamageRecord(const PeerGunDamageRecord& record);
    // Table D: one record of group 0x40000.
    void ReadNetworkRecord(const PostedMessage& m);
    // The aircraft of an object number from a record, by this machine's numbering; null when
    // the number maps outside the mission or to no aircraft.
    CPlaneObject* NetAircraft(int32_t objectNumber) const;
    // Whether `sender` may speak for the aircraft it numbers `objectNumber`: the number is the
    // sender's own slot as the multiplayer process knows it, else the first number it claimed.
    bool SenderSpeaksFor(uint32_t sender, int32_t objectNumber);
    // The rows of the state, weapon and hit records.
    void ReadStateRecordInto(CPlaneObject& copy, const StateRecord& record);
    void MakeWeaponCopy(const WeaponCopy& record);
    void TakeHitRecord(const HitRecord& record);
    // The copy that a record from `sender` names and may set; null, with the record refused,
    // when the number is not the sender's or names no copy.
    CPlaneObject* CopyNamedBy(uint32_t netId, uint32_t sender, int32_t objectNumber);
    // A record that failed a check: counted and named in the debug log.
    void RefuseRecord(uint32_t netId, const char* why);
    // Shared with the online hand-over: whether the others' prediction has drifted enough to
    // send, `sinceSend` seconds of network clock after the last send; the current state as the
    // new reference at `time`; the part commands against those last sent.
    bool ReferenceDue(float sinceSend) const;
    void TakeReferenceState(float time);
    bool PartCommandsChanged() const;
    void KeepSentPartCommands();
    // A copy's model follows a new type only in the world and with its parts at rest. The
    // rebuild drops the hung stores with the old instance and starts the parts' motions; false
    // when the model made no instance.
    bool CopyMayChangeModel() const;
    bool RebuildCopyModel(uint32_t model);
    // A copy's reference state carried `t` seconds on, shown as the aircraft's velocity, rates
    // and rows; the world velocity, with the world acceleration in `worldAccel`.
    Vector3 ExtrapolateCopy(float t, Vector3& worldAccel);
    uint32_t boundSenders[kMissionVehicles] = {};  // by object number: the player who first spoke for it
    uint64_t refusedRecords = 0;

    // Messages and keys.
    int32_t triggerHeld = 0;
    int32_t shiftFlag = 0;
    int32_t lastKey = 0;
    float lastDamageReportTime = 0.0f;

    // The stick-effect trigger of the player's aircraft, or null.
    std::unique_ptr<CStickFeedbackTrigger> stickEffect;

    // AI support.
    float aiReferenceSpeed = 500.0f;  // ft/s
    float aiTuning[9] = {};

    // Stores and weapons: hanging the stores, releasing them, the guns, AI gunnery and the rear gunner.
    // Picks the store types by role and game mode, hangs the three stores as children of the
    // aircraft's instance and fills the hardpoints from the external-store table; arms every gun.
    void InitStores(CMissionData* mission, int32_t index);
    // Hangs the stores again when the store types changed (a peer's or the online session's copy).
    void UpdateStores();
    // The unit vector from a hardpoint at body (x, y, z) to the point of the longitudinal axis
    // 1585 ft ahead of it.
    static Vector3 StationConvergenceVector(float x, float y, float z);
    // Releases the wing and centre stores while the trigger is held, and drops them when a
    // jettison is armed and allowed.
    void FireWeapons(int32_t trigger, int32_t jettisonAllowed);
    // The stations of gunStationCount the working tables hold: 0 to kGunStations.
    int GunStations() const {
        return gunStationCount < 0 ? 0 : gunStationCount < kGunStations ? gunStationCount : kGunStations;
    }
    // Fires every ready fixed gun station while the trigger is held.
    void FireGuns(int32_t trigger);
    // A computer-flown aircraft's fixed guns, straight ahead.
    void FireAiGuns();
    // The first ready turret station of a computer-flown aircraft whose cone holds the target.
    void FireAiCannon(CWorldObject* target);
    // The player's rear gunner, at the turret target.
    virtual void FireGunnerTurrets();
    // Once a second: the enemy on the player's tail, the threat flag and the proximity voice.
    virtual void ScanRearThreats();
    // A new model-107 instance under the aircraft's at `mount` (body axes, times `scale` above
    // 1) showing variant `type`, aligned with the aircraft; null when it cannot be made.
    CTransformNode* HangStore(int32_t type, Vector3 mount, float scale);
    // Detaches a hung store from the aircraft and takes it out of the scene in one go.
    void DropStoreInstance(CTransformNode*& node);
    // The internal-store row of a munition kind.
    static int KindRow(int32_t kind);
    Vector3 BodyToWorld(const Vector3& body) const;
    // The point 0.088889 s of the aircraft's motion beyond `point`.
    Vector3 LeadPoint(const Vector3& point) const;
    // This aircraft's number in the shooter ids and network records.
    int32_t NetShooterId() const;
    // A model-102 round of `kind` from `start` along `course` (world axes), at the aircraft's
    // velocity plus `launchSpeed` along it; null, and nothing made, without the model.
    CExplosionObject* LaunchRound(int32_t kind, const Vector3& start, const Vector3& course, float launchSpeed,
                                  int32_t shooterId);
    // A jettisoned model-107 store of `kind` falling from `mount` with the aircraft's attitude
    // and velocity; the player's copy tells the peers.
    CExplosionObject* DropStore(int32_t kind, const Vector3& mount);
    // The weapon record of a round that the receivers start at `at`.
    void SendWeapon(int32_t kind, const CWorldObject& round, const Vector3& at);
    // Not destroyed, fewer than 30 live explosions and guns to fire.
    bool MayFireUnaided() const;
    // The first ready turret station whose cone holds the target fires a round of `roundKind`
    // at it; the round, or null when none fired.
    CExplosionObject* FireTurretAt(const CWorldObject& target, int32_t roundKind, int32_t shooterId);
    static constexpr float kReleaseLead = 0.088889f;  // s

    // Flight dynamics: the per-frame step and its sub-steps, mixing, autopilot, engine and
    // fuel, part motions, views and message lines.
    // The whole frame of the aircraft; 0 stops the frame pass (no visual instance, or the
    // message step asked for it). The services it calls are virtual so that an aircraft of a
    // test can watch the frame's order.
    int Run() override;
    // One rigid-body step of h seconds from forceSum and momentSum.
    virtual void IntegrateFlight(float h);
    // Density, dynamic pressure, Mach number, mass and inertia of the sub-step; clears the sums
    // and adds the hung stores' drag.
    virtual void UpdateAtmosphere();
    static float MachFromSpeed(float altitudeFt, float speedFtS);
    // Once a frame before the messages: the elevator trim creeps toward the held stick.
    virtual void TrimCreep();
    // The player's aircraft takes its resting aileron offset as trim in the first steps.
    virtual void CaptureStickOffset();
    // The player's inputs fade under the autopilot and are cleared while the FAD steers.
    virtual void RelaxInputs();
    // Inputs and trims to the three shaped commands the force model reads.
    virtual void MixControls();
    // Holds altitude and heading while the autopilot is on; drops out on stick or damage.
    void AutopilotHold();
    // Posts the voice of the aircraft's voice side; none for a side without voices.
    void PostVoice(const VoicePair& voice);
    virtual void UpdateLossOfControl();
    virtual void UpdateFuelAndBoost(float dt);
    virtual void UpdateEngineSpool();
    // The force models' copy of the gun stations of the aero data into the working tables.
    void FillGunWorkingTables();
    // Starts the gear, flap and speed-brake motions their commands ask for.
    void RequestPartMotions();
    // An online arena's other player: shows, moves and fires what the arena session wrote.
    virtual void HandleNimbex();
    void FireRemoteWeapons();
    void ApplyRemoteWeaponState();
    // The player's aircraft online, once a frame: hands its state to the arena session when it
    // has drifted from the last one handed over, or a part command changed.
    virtual void PositionChangedTest(float dt);
    // 1 when the motion started; its completion comes back on group 0x80000.
    int32_t StartPartMotion(int32_t motion, float rotationStep, float linearStep, int32_t instant, int32_t sound);
    void OnPartMotionDone(int32_t motion);
    // Hands on only the part-motion completions, for a parked or destroyed aircraft.
    void DrainPartMotionMessages();
    // Carries out a pending view request and tells the displays and the sound of the change.
    virtual void UpdateView();
    void ShowPlaneMessage(const char* text);
    void UpdatePlaneMessages();
    void ToggleTextOverlay(const char* text);
    void ShowExternalViewReadout();
    // The stick shaker: airborne with the lift coefficient at its limit.
    bool StickShaker() const;

    // The mission director's view of the aircraft.
    bool IsHumanPlane() const override { return human != 0; }
    int32_t ObjectId() const override { return objectId; }
    int32_t WingStoreType() const override { return wingStoreType; }
    int32_t CenterStoreType() const override { return centerStoreType; }
    float InternalFuel() const override { return internalFuel; }
    float ExternalFuel() const override { return externalFuel; }

    // The stick trigger's readings.
    CGameWorld* FeedbackWorld() const override { return World(); }
    float FeedbackHeightAboveGround() const override { return heightAboveGround; }
    bool FeedbackDestroyed() const override { return killed != 0; }
    float FeedbackMachNumber() const override { return mach; }
    bool FeedbackStickShaker() const override { return StickShaker(); }
    float FeedbackFlaps() const override { return flapCommand; }
    float FeedbackAirDensity() const override { return airDensity; }
    float FeedbackAirspeed() const override { return speed; }
    AircraftHitRecord& FeedbackHitRecord() override { return hitRecord; }

    Vector3 homePoint{};          // where the mission set-up placed the aircraft, for the range to home
    float frameInputs[4] = {};    // aileron, elevator, rudder, throttle as the messages left them
    int32_t gearDown = 0;         // the gear stands down
    int32_t flapsDown = 0;        // the flaps stand down
    AircraftHitRecord hitRecord;  // the last hit taken, for the stick's impact effect
    // Views: the request is viewWordB and the view mode viewWordC.
    int32_t viewBeforeChange = 0;
    int16_t viewAfterChange = 0;
    int32_t headUp = 0;  // a cockpit view with the panel hidden
    int32_t headUpSeen = 0;
    int32_t speedScaling = 0;  // the readout's knots scaled by the density ratio
    struct MessageLine {
        char text[50] = {};
        float setTime = 0.0f;  // 0: empty
        TextOverlay* overlay = nullptr;
    };
    MessageLine messageLines[2];
    TextOverlay* toggledOverlay = nullptr;
    TextOverlay* readoutOverlay = nullptr;
    float readoutRefreshTime = 0.0f;

    // Hits and damage, ground contact, collisions and the crash.
    int CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint, int32_t damage,
                 float* hitPoint) override;
    void ApplyDamageEffects();
    virtual void FlashHitTint();
    virtual void UpdateDestroyedFlight();
    virtual void SpawnFireObject();
    virtual void CheckWorldLimits();
    virtual void ComputeGroundProximity();
    virtual void CheckGroundContact();
    void CrashIntoGround();
    virtual void CheckCollisions();
    int NearBasePoint() const;
    virtual void PlaceShadow();
    virtual void ScalePartsByDistance();
    // Whether this machine flies the aircraft: always, unless a peer session is open and the
    // aircraft is another machine's copy.
    bool SimulatedHere() const;
    // Drawn this many times its size between 150 and 3000 ft from the camera: 1.0, or the
    // enemy-size setting for enemy computer-flown aircraft.
    float distantPartScale = 1.0f;
    float creationTime = 0.0f;  // execute-list clock at construction

private:
    void ReportDestroyed(int32_t shooterId);
    // The kill record (naming the killer) or the restart record to every player.
    void SendNetRecord(uint32_t netId, int32_t killerId);
    // The next of the six hit-on-me sounds, in turn.
    void PlayHitSound();
    void SendFailure(int32_t system, const VoicePair& voice);
    void MoveOffWorld();
    bool IsCarrier() const;
    // An explosion effect of `kind` at `at`, following the aircraft when `follow` is set; none
    // when the scene lacks the ordnance model.
    void MakeExplosion(int32_t kind, const Vector3& at, const Vector3& velocity, int32_t shooter, bool follow);

public:
    // The pilot's aircraft systems: gear, flap and FAD actions, engine parts, FAD guidance,
    // contact tracking with the display's auto-scale, the landing approach and the visual lock.
    // The actions return 1, or 0 where a failed part or the FAD's state refuses them.
    int LowerGear();
    int RaiseGear();
    int LowerFlaps();
    int RaiseFlaps();
    int EngageFad();
    int DisengageFad();
    // Turns the propeller or engine parts (the placed elements) by the throttle, every frame.
    virtual void SpinEngineParts();
    // Moves the formation place beside the leader; the player's aircraft hands over to a dead
    // leader's own leader, and disengages when none is left.
    virtual void UpdateFadPoint();
    // Hands a killed leader's place over to its own leader; false when no leader is left.
    bool FollowLivingLeader();
    // One sub-step of the player's formation guidance, added to the inputs and the force sum.
    virtual void FadGuidanceStep(float h);
    // The contact lists of air-to-air and boat mode; `modeChanged` rebuilds them at once.
    void TrackAircraft(int32_t modeChanged);
    void BoatAutoScale(int32_t modeChanged);
    // Per frame for the player's aircraft: the approach or the tracker of the master mode, the
    // auto-land's completion and the queued gear and flap commands.
    virtual void UpdateApproachAndTsdScale();
    // The approach record's distance, offsets and glide path for the current position.
    void UpdateIlsApproach();
    // Ends an approach: gear and flaps up, auto-land off, the record freed.
    void ClearApproachTarget();
    // Asks for the cockpit view towards the selected air target while the lock is on.
    virtual void UpdateVisualLock();
    // Drops the track records and the selected copies whose contacts went away.
    void DropLostContacts();

    int32_t emergencyExtension = 0;  // a failed gear was lowered
    int32_t gearCommandQueued = 0;   // an action queued its command while the part travelled
    int32_t flapCommandQueued = 0;
    float spinAngle = 0.0f;             // degrees
    float spinRate = 0.0f;              // turns per frame
    int32_t formationModeReported = 0;  // an out-of-range formation mode was reported
    int32_t landingStrip = 0;           // 1 to 4, the strip the approach calls
    int32_t autoLandRequest = 0;
    int32_t autoLandActive = 0;
    float autoLandTime = 0.0f;  // execute-list seconds
    int32_t visualLock = 0;
    int32_t visualLockLastFrame = 0;
    // The attitude rebuilt from roll, pitch and heading: forward, right, down.
    Vector3 eulerFrame[3] = {};

    // Waypoint progress and the waypoint jump (waypoint_jump.cpp).
    struct RouteWaypoint {
        float north = 0.0f, east = 0.0f, down = 0.0f;  // feet; north and east both near 0: empty
        float heading = 0.0f;                          // degrees
        int32_t entryIndex = 0;                        // the controller's waypoint to fly from here
        int32_t parameter = 0;
    };
    static constexpr int kRouteWaypoints = 5;
    // Every frame, the player's: passes the next waypoint when it is behind, and carries out or
    // refuses a pending jump request by posting the jumps of every aircraft.
    virtual void UpdateWaypointJump();
    // Puts the aircraft level at cruise speed on waypoint `index` (at most 4; a negative index
    // is ignored), charges the leg's fuel and hands the waypoint's action to the pilot.
    void JumpToWaypoint(int32_t index);
    RouteWaypoint routeWaypoints[kRouteWaypoints] = {};
    int32_t currentWaypoint = 0;  // 0 to 5; 5 when the route is done
    int32_t jumpRequest = 0;
    float previousPoint[2] = {29.0f, 37.0f};  // north, east; (29, 37) marks none yet
    int32_t flightGroupId = 0;

    // Mission set-up: the start state from the vehicle record, the pilot and force model of the
    // visual type, the difficulty settings, the stores and part motions; the second pass's
    // links; the fixed restart state (plane_mission_setup.cpp).
    void InitFromMission(CMissionData* mission, int32_t index) override;
    void LinkMissionObjects(const MissionObjectTable& objects, CMissionData* mission, int32_t index) override;
    void ResetFlight() override;
    // What the aircraft's loss is worth at skill `level`, by its visual type.
    int32_t ScoreValueByType(int32_t level) const;
    // The player's stick-effect trigger, when the world has a force-feedback stick.
    void AttachStickFeedback();
    // The player's elevator input at rest (0) at the start of a flight.
    void CentrePlayerStick();
    // The computer pilot's share of the record: first manoeuvre, formation words, waypoints, route.
    void HandMissionFlightToPilot(const CMissionFlight& record);
    // 1 once InitFromMission ran to its end; an aircraft without it must not be stepped.
    int32_t missionSetupDone = 0;

    // Message handling: the stick, the commands for one aircraft, the part-motion voices.
    // Drains the whole queue; always 1.
    int ReadMessages() override;
    void ReadInputMessage(const PostedMessage& m);
    void ReadAircraftCommand(const PostedMessage& m);
    // The player's voices and stick jolt of a part motion; other aircraft ignore the group.
    void ReadMovingObjectEvent(uint32_t id);
    // Group 0x10 id 13: the waypoint index of the controller of the aircraft in list `slot`.
    void SetListedWaypointIndex(int32_t slot, float value);
    // Whether the stick axes move the controls: a pilot's input level and control of the aircraft.
    bool ReadsStickAxes() const;
    // A stick axis (0 to 65535) to -1..1 beyond the world's dead zone; without stick input the
    // current value is shaped instead. A hard deflection takes the FAD out.
    float ShapeStickAxis(float current, int32_t axis);
    uint16_t hatWord = 0;  // hundredths of a degree, 0xFFFF centred
    uint16_t previousHatWord = 0;
    uint16_t hatWordCopy = 0;

    // Flight commands: the joystick's buttons through the world's button map into key
    // messages (group 0x2, read later in the same queue) and its hat into view requests; the
    // cockpit-view flag is cockpitView.
    void HandleKey(uint16_t code, uint16_t hat);
    uint16_t lastButtonWord = 0;
    int32_t lastJoystickCommand = 0;  // 0 to 29
    // The player's key-down (a virtual key): Shift, the chat's block, the arrow keys, End, the
    // repeat test, then the shifted and developer tables with Shift held, else the view keys
    // and the plain keys.
    void KeyDown(uint32_t vk);
    void PlainKey(uint32_t vk);
    // While the chat takes a line only F1, F4 and F5 pass; once one key is blocked, the rest
    // of the same ReadMessages call is blocked too (chatBlocked, cleared by each call).
    bool ChatBlocksKey(uint32_t vk);
    int32_t chatBlocked = 0;
    // B, C, F and X of the plain table: the speed brake, the centre station, the FAD and the
    // repair of a training flight.
    void ToggleSpeedBrake();
    void SelectCenterStation();
    void ToggleFad();
    void Repair();
    // The I key: the next group of internal gun stations by visual type, then all safe.
    void SwitchInternalGuns();
    // Space releases the trigger; Shift, or a key-up from the stick (key data 0), the shift flag.
    void KeyUp(uint32_t vk, float keyData);
    // Whether an armed gun or a selected store with rounds left would fire.
    bool CanFire() const;
    // Every frame, the player's: the guns and the selected stores while the trigger is held.
    virtual void FireSelectedWeapon(int32_t unused);
    int32_t triggerPulled = 0;  // set by the fire key, cleared by its key-up; triggerHeld: the key is down
    // FireGuns ends the gun sounds once per release of the fire key, not every frame, so the
    // rear gunner's rounds are heard while the key is up.
    int32_t gunSoundsStopped = 0;

    // The keys with Shift held (plane_shift_keys.cpp): modes, jettison, boost, gunner, the
    // head-up view, the fixed step, the system check and the eject.
    void ShiftedKey(uint32_t vk);
    void SystemCheck();
    void ArmCenterJettison();
    void ArmWingJettison();
    void HeadUpView();
    void ToggleFixedStep();
    // Ejects: the director hears where, and the eject movie plays.
    void Eject();
    int32_t ejected = 0;
    // NearBasePoint's answers: within a base point of the own side, or not.
    static constexpr int kAtOwnBase = 2, kAwayFromBase = 4;

    // The view keys (plane_view_keys.cpp): true when `vk` was one (it then keeps the last key).
    bool ViewKey(uint32_t vk);
    // The outside view of the next aircraft of the mission's list after viewedSlot.
    void NextAircraftView();
    int32_t viewedSlot = 0;  // 0 to 31

    // The typed characters (plane_characters.cpp): the display's scale, the throttle and the
    // developer's characters.
    void CharacterKey(uint32_t c);
    // One step of the tactical display's scale, up (+1) or down (-1), by master mode.
    void StepTsdScale(int direction);

    // The developer's keys (plane_developer_keys.cpp): moves by 1000 ft, reports, kills and
    // mission events for the director.
    void DeveloperShiftedKey(uint32_t vk);
    // Moves both copies of the position by `feet` along world axis `axis` (0 north, 1 east, 2 down).
    void Move(int axis, float feet);
    void DeveloperCharacter(uint32_t c);
    void ReportThreats();
    void ReportPosition();
    void ReportAircraftList();
    // The first aircraft of the scene (in list order) of another side still below its damage
    // limit, or of the own side (not this one) and not removed, is killed with a mission
    // event naming `shooter`.
    void KillFirstAircraft(bool enemy, int32_t shooter);
    // A director event of an object of `objectClass` destroyed, for the scoring.
    void PostDeveloperEvent(int32_t objectClass, int32_t side, int32_t value, int32_t shooter);
    // The explosion statistics through a new explosion's report.
    void ReportExplosions();
};

// Pieces of the mission set-up that live above the aircraft: whoever builds flights sets them;
// unset, the aircraft gets no pilot and no arena data.
struct AircraftSetupHooks {
    // A new pilot reading the AI data member `member`; null when none can be made.
    CControl* (*makePilot)(CPlaneObject* aircraft, const char* member) = nullptr;
    // Lets remote aircraft of this visual type take its gun and damage data (online games).
    void (*loadArenaGunAndDamage)(CPlaneObject* aircraft) = nullptr;
    // A remote aircraft takes the gun and damage data of its type.
    void (*useArenaGunAndDamage)(CPlaneObject* aircraft) = nullptr;
    // The player's aircraft hands its reference state to the arena session.
    void (*copyArenaOwnState)(CPlaneObject* aircraft) = nullptr;
    // The slot the multiplayer process knows `player` by in a peer-session game; -1 when it
    // knows none.
    int32_t (*peerSlot)(CGameWorld* world, uint32_t player) = nullptr;
};
inline AircraftSetupHooks aircraftSetupHooks;

// No skill level overrides the mission's: always -1.
int32_t GetSkillLevelOverride(CGameWorld* world, int32_t index);

// Upper when the value is above it, lower when below, else the value.
float ClampBetween(float value, float upper, float lower);
