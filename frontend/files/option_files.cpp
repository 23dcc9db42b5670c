/*
 * Moves the settings between three forms: the live fields of the world and app state, the saved
 * words in the world, and the bytes of the files. Loading goes from file to words to live fields;
 * CopyLiveToSaved followed by SaveSetupVars goes the other way. CopyToLive is the shared step that
 * holds words to their ranges and to a driver's limits. LoadOptionFiles keeps the order the set-up
 * needs: defaults are written for missing files before the files are read, and the start count is
 * raised after both.
 */
#include "frontend/files/option_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "frontend/files/file_bytes.h"
#include "platform/base/atomic_file.h"
#include "platform/base/byte_reader.h"
#include "platform/base/paths.h"
#include "platform/secret/secret_field.h"

namespace {

namespace d3d = platform::device3d;

// The words of SetupVars.bin.
enum Word {
    kSkyTextures = 2,
    kFog,
    kGouraud,
    kManualRudder,
    kSoundOn,
    kDetailDistance,
    kMasterVolume,
    kVoiceVolume,
    kMusicVolume,
    kTerrainQuality,
    kMusicOn = 13,
    kVoicesOn,
    kAlphaBlending,
    kZBuffer,
    kModelQuality,
    kTextureFilter,
    kEnemySize,
    kEnemySurvivability,
    kPlayerSurvivability,
    kNormalDamage,
    kSensitivityStep,
    kDeadZoneStep,
    kDriverIndex,
    kArcadeMode,
    kClouds,
};
// These words pass through world.spareOptions in both directions, so a load followed by a save
// keeps their values.
constexpr int kSpareWords[3] = {0, 1, 12};
// In word order, 28 in all: word 7, the detail distance, is 92400 and word 10, the music volume,
// is -1500. WriteDefaultSetupVars replaces words 22 to 26 with values from the world and the app
// state.
constexpr int32_t kDefaultWords[CGameWorld::kSetupWords] = {1, 1, 1, 1, 1, 1, 1, 92400, 0, 0, -1500, 0, 1, 1,
                                                            1, 1, 1, 0, 2, 1, 1, 1,     1, 4, 0,     0, 1, 1};

// Byte offsets after the words: 28 words of 4 bytes end at 112, the driver name's 80 bytes at 192,
// the 4-byte password flag at 196 and the login's 256 bytes at 452, where the sealed password
// fills the rest. Changing one makes files already saved read wrongly.
constexpr size_t kDriverNameAt = 112, kSavePasswordAt = 192, kLoginAt = 196, kPasswordAt = 452;
constexpr size_t kNameField = 80, kLoginField = 256;
static_assert(kPasswordAt + platform::kSecretFieldSize == kSetupVarsSize);

// Words a damaged file may hold outside what the settings take, with their ranges.
struct WordRange {
    int word;
    int32_t lo, hi;
};
// Words not listed are not clamped: on/off words pass as they are, the filter is checked by
// TextureFilterFor and the driver index by ChosenDriver and SaveSetupVars. The two step ranges
// give a sensitivity of 0.2 to 1.8 and a dead zone of 0 to 0.5.
constexpr WordRange kRanges[] = {
    {kDetailDistance, 26400, 132000}, {kMasterVolume, -5000, 0}, {kVoiceVolume, -5000, 0}, {kMusicVolume, -5000, 0},
    {kTerrainQuality, 0, 3},          {kModelQuality, 0, 3},     {kEnemySize, 1, 4},       {kEnemySurvivability, 1, 10},
    {kPlayerSurvivability, 1, 100},   {kSensitivityStep, 0, 8},  {kDeadZoneStep, 0, 50},
};

std::string DiskPath(const char* gamePath) { return platform::ResolveGamePath(gamePath); }

// The callers here ignore the result: after a failed write the run goes on with the values in
// memory.
bool WriteWhole(const char* gamePath, const void* data, size_t size) {
    if (platform::WriteFileAtomically(DiskPath(gamePath), data, size)) return true;
    MessageReport("Could not write %s: the settings stand for this run only", gamePath);
    return false;
}

// The saved words to the live settings; with a driver its limits apply and what they force
// off or lower is written back into the saved words.
void CopyToLive(CGameWorld& world, AppState& s, const AppDriverEntry* driver) {
    int32_t* w = world.setupWords;
    // Clamped before anything is copied, so a detail distance of 0 from a damaged file reaches the
    // app state as 26400.
    for (const WordRange& r : kRanges) w[r.word] = std::clamp(w[r.word], r.lo, r.hi);
    // With a null driver the limits are open and the options keep what was asked for, except that
    // an unknown filter value still becomes 1.
    const DriverLimits limits = LimitsOf(driver);
    if (!limits.fog) w[kFog] = 0;
    if (!limits.alphaBlending) w[kAlphaBlending] = 0;
    if (!limits.zBuffer) w[kZBuffer] = 0;
    w[kTextureFilter] = TextureFilterFor(w[kTextureFilter], limits.filterCaps);
    for (int i = 0; i < 3; ++i) world.spareOptions[i] = w[kSpareWords[i]];
    world.skyTextures = uint32_t(w[kSkyTextures]);
    s.fogWanted = uint32_t(w[kFog]);
    s.gouraudOption = uint32_t(w[kGouraud]);
    world.manualRudder = uint32_t(w[kManualRudder]);
    world.soundOn = uint32_t(w[kSoundOn]);
    s.detailDistance = uint32_t(w[kDetailDistance]);
    world.masterVolume = w[kMasterVolume];
    world.voiceVolume = w[kVoiceVolume];
    world.musicVolume = w[kMusicVolume];
    s.terrainTextureQuality = uint32_t(w[kTerrainQuality]);
    world.musicOn = uint32_t(w[kMusicOn]);
    world.voicesOn = uint32_t(w[kVoicesOn]);
    s.alphaBlendingOption = uint32_t(w[kAlphaBlending]);
    s.zBufferWanted = uint32_t(w[kZBuffer]);
    s.modelTextureQuality = uint32_t(w[kModelQuality]);
    s.textureFilterWanted = uint32_t(w[kTextureFilter]);
    world.enemySize = float(w[kEnemySize]);
    world.enemySurvivability = float(w[kEnemySurvivability]);
    world.playerSurvivability = float(w[kPlayerSurvivability]);
    world.normalDamage = uint32_t(w[kNormalDamage]);
    // Step 3 gives 0.8 here, and SensitivityStep turns 0.8 back into 3.
    world.altitudeSensitivity = 0.2f + 0.2f * float(w[kSensitivityStep]);
    world.deadZone = 0.01f * float(w[kDeadZoneStep]);
    world.arcadeMode = uint32_t(w[kArcadeMode]);
    world.clouds = uint32_t(w[kClouds]);
}

void CopyText(char* to, size_t size, const std::string& text) {
    // The whole field is cleared first, because what is left of a longer text would otherwise stay
    // behind the new one and go into the file with it. At most size - 1 bytes are copied, so a
    // zero ends the text; the size must be at least 1.
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

DriverLimits LimitsOf(const AppDriverEntry* driver) {
    if (!driver) return {};
    const d3d::PrimitiveCaps& caps = driver->desc.triangleCaps;
    DriverLimits limits;
    limits.fog = (caps.rasterCaps & d3d::kRasterCapFogVertex) != 0;
    // Ordinary transparency needs both factors, source alpha for the new pixel and its inverse for
    // the one beneath; a driver with one of them counts as having none.
    limits.alphaBlending =
        (caps.srcBlendCaps & d3d::kBlendCapSrcAlpha) && (caps.destBlendCaps & d3d::kBlendCapInvSrcAlpha);
    limits.zBuffer = driver->desc.zBufferDepths != 0;
    limits.filterCaps = caps.textureFilterCaps;
    return limits;
}

int32_t TextureFilterFor(int32_t wanted, uint32_t filterCaps) {
    if (wanted != 1 && wanted != 2 && wanted != 4 && wanted != 6) return 1;
    // The tests run from the highest filter down, so one call can fall several levels: 6 on a
    // driver with only the linear capability goes to 4, then to 2, and stops there.
    if (wanted == 6 && !(filterCaps & d3d::kFilterCapLinearMipLinear)) wanted = 4;
    if (wanted == 4 && !(filterCaps & d3d::kFilterCapMipLinear)) wanted = 2;
    if (wanted == 2 && !(filterCaps & d3d::kFilterCapLinear)) wanted = 1;
    return wanted;
}

// The 0.1 keeps a float just under a whole step from dropping to the step below: 0.8 gives about
// 3.1, so step 3.
int32_t SensitivityStep(float sensitivity) { return int32_t(std::floor((sensitivity - 0.2f) * 5.0f + 0.1f)); }
// Adding a half rounds to the nearest step: 0.04 gives about 4.5, so step 4.
int32_t DeadZoneStep(float deadZone) { return int32_t(std::floor(0.5f + 100.0f * deadZone)); }

const AppDriverEntry* ChosenDriver(const AppState& state) {
    const int32_t i = state.requestedDriver;
    // The index is held to the table's size as well as to the count, so a count above
    // kAppMaxDrivers cannot lead past the table.
    return i >= 0 && i < state.driverCount && i < kAppMaxDrivers ? &state.driverTable[i] : nullptr;
}

void CopyLiveToSaved(CGameWorld& world, const AppState& s) {
    int32_t* w = world.setupWords;
    for (int i = 0; i < 3; ++i) w[kSpareWords[i]] = world.spareOptions[i];
    w[kSkyTextures] = int32_t(world.skyTextures);
    w[kFog] = int32_t(s.fogWanted);
    w[kGouraud] = int32_t(s.gouraudOption);
    w[kManualRudder] = int32_t(world.manualRudder);
    w[kSoundOn] = int32_t(world.soundOn);
    w[kDetailDistance] = int32_t(s.detailDistance);
    w[kMasterVolume] = world.masterVolume;
    w[kVoiceVolume] = world.voiceVolume;
    w[kMusicVolume] = world.musicVolume;
    w[kTerrainQuality] = int32_t(s.terrainTextureQuality);
    w[kMusicOn] = int32_t(world.musicOn);
    w[kVoicesOn] = int32_t(world.voicesOn);
    w[kAlphaBlending] = int32_t(s.alphaBlendingOption);
    w[kZBuffer] = int32_t(s.zBufferWanted);
    w[kModelQuality] = int32_t(s.modelTextureQuality);
    w[kTextureFilter] = int32_t(s.textureFilterWanted);
    w[kEnemySize] = int32_t(world.enemySize);
    w[kEnemySurvivability] = int32_t(world.enemySurvivability);
    w[kPlayerSurvivability] = int32_t(world.playerSurvivability);
    w[kNormalDamage] = int32_t(world.normalDamage);
    w[kSensitivityStep] = SensitivityStep(world.altitudeSensitivity);
    w[kDeadZoneStep] = DeadZoneStep(world.deadZone);
    w[kDriverIndex] = s.requestedDriver;
    w[kArcadeMode] = int32_t(world.arcadeMode);
    w[kClouds] = int32_t(world.clouds);
    // The name is saved beside the index because ApplySetupVars chooses by name, which still fits
    // when the table's order has changed. Without a chosen driver it is empty; strnlen bounds a
    // name that fills its field with no ending zero.
    const AppDriverEntry* driver = ChosenDriver(s);
    CopyText(world.driverName, sizeof world.driverName,
             driver ? std::string(driver->name, strnlen(driver->name, sizeof driver->name)) : std::string());
}

uint32_t LoadGameVars(CGameWorld& world) {
    std::vector<uint8_t> bytes;
    platform::ByteReader in;
    if (ReadFileBytes(DiskPath(kGameVarsPath), bytes)) in = platform::ByteReader(bytes.data(), bytes.size());
    const uint32_t count = in.U32();
    // A missing or short file gives 1. A count of UINT32_MAX also goes to 1 instead of wrapping to
    // 0, which LoadOptionFiles takes as the first set-up of the run. A stored 5 becomes 6.
    world.startCount = in.ok() && count < UINT32_MAX ? count + 1 : 1;
    // Laid out low byte first by hand, so the file does not depend on the machine's byte order.
    const uint8_t out[4] = {uint8_t(world.startCount), uint8_t(world.startCount >> 8), uint8_t(world.startCount >> 16),
                            uint8_t(world.startCount >> 24)};
    WriteWhole(kGameVarsPath, out, sizeof out);
    return world.startCount;
}

void WriteDefaultJoystickFile(CGameWorld& world) {
    // A file that exists is kept whatever it holds, so a player's own map is not replaced by the
    // factory one.
    if (platform::FileExists(DiskPath(kJoystickPath))) return;
    world.SetDefaultButtonMap();
    WriteWhole(kJoystickPath, world.buttonMap, sizeof world.buttonMap);
}

void ReadJoystickFile(CGameWorld& world) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(DiskPath(kJoystickPath), bytes)) {
        MessageReport("Could not find or open PlayerDat\\JoyStick.bin");
        return;
    }
    platform::ByteReader in(bytes.data(), bytes.size());
    uint8_t map[CGameWorld::kButtonMapSize];
    // Read through a local array so that a short file cannot leave half a map; bytes beyond the
    // map are ignored.
    if (in.Bytes(map, sizeof map)) std::memcpy(world.buttonMap, map, sizeof map);
}

void WriteDefaultSetupVars(CGameWorld& world, AppState& state) {
    if (platform::FileExists(DiskPath(kSetupVarsPath))) return;
    std::copy(std::begin(kDefaultWords), std::end(kDefaultWords), world.setupWords);
    // These words follow the world's own presets.
    int32_t* w = world.setupWords;
    w[kNormalDamage] = int32_t(world.normalDamage);
    w[kSensitivityStep] = SensitivityStep(world.altitudeSensitivity);
    w[kDeadZoneStep] = DeadZoneStep(world.deadZone);
    w[kDriverIndex] = state.requestedDriver;
    w[kArcadeMode] = int32_t(world.arcadeMode);
    // No driver is given, so the file receives the defaults unreduced; ApplySetupVars applies the
    // driver's limits when it reads them back.
    CopyToLive(world, state, nullptr);
    SaveSetupVars(world, state);
}

void ApplySetupVars(CGameWorld& world, AppState& state, CPostOffice& postOffice) {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(DiskPath(kSetupVarsPath), bytes)) {
        // A longer file is read for its own fields.
        platform::ByteReader in(bytes.data(), std::min<size_t>(bytes.size(), kSetupVarsSize));
        for (int32_t& word : world.setupWords) {
            const int32_t v = in.I32();
            // A short file sets the words it holds whole and leaves the others at their values in
            // memory.
            if (!in.ok()) break;
            word = v;
        }
        in = platform::ByteReader(bytes.data(), std::min<size_t>(bytes.size(), kSetupVarsSize));
        // The reader was made anew above, so a failure while reading the words does not carry over
        // to the fields from here on.
        in.Seek(kDriverNameAt);
        const std::string name = in.FixedString(kNameField);
        const AppDriverEntry* current = ChosenDriver(state);
        const std::string currentName =
            current ? std::string(current->name, strnlen(current->name, sizeof current->name)) : std::string();
        // When the file holds no name, the current driver's name stands in, so the search below
        // looks for the driver already in use.
        CopyText(world.driverName, sizeof world.driverName, in.ok() ? name : currentName);
        in.Seek(kSavePasswordAt);
        const uint32_t save = in.U32();
        if (in.ok()) world.savePassword = save;
        const std::string login = in.FixedString(kLoginField);
        CopyText(world.loginName, sizeof world.loginName, in.ok() ? login : "unknown");
        // Cleared before the flag is tested, so a file that keeps no password also removes an
        // earlier one from the world.
        std::memset(world.loginPassword, 0, sizeof world.loginPassword);
        uint8_t field[platform::kSecretFieldSize];
        // There is no Seek here: the login field ends at 452, where the sealed password begins, so
        // the flag, login and password must be read in this order.
        if (world.savePassword == 1 && in.Bytes(field, sizeof field)) {
            std::string password, error;
            if (!platform::SecretKeeper().Open(field, password, &error))
                MessageReport("The saved online password could not be read (%s); it is left empty", error.c_str());
            CopyText(world.loginPassword, sizeof world.loginPassword, password);
        }
    }
    // The first driver with the name wins. When none has it the requested driver stays as it was,
    // and the index word is brought into line after the loop.
    for (int32_t i = 0; i < state.driverCount && i < kAppMaxDrivers; ++i)
        if (std::strncmp(state.driverTable[i].name, world.driverName, sizeof world.driverName) == 0) {
            state.requestedDriver = i;
            break;
        }
    world.setupWords[kDriverIndex] = state.requestedDriver;
    // The driver has to be settled by now, since its limits decide whether the fog, blending,
    // z-buffer and filter words are lowered.
    CopyToLive(world, state, ChosenDriver(state));
    // Sent after the copy, so the volumes are already clamped; the cast keeps the bits of a
    // negative volume. The music settings are not posted here.
    postOffice.Deliver(kGroupSoundControl, world.soundOn ? kSoundEffectsOn : kSoundEffectsOff,
                       uint32_t(world.masterVolume), 0, 0);
    postOffice.Deliver(kGroupSoundControl, world.voicesOn ? kSoundVoicesOn : kSoundVoicesOff,
                       uint32_t(world.voiceVolume), 0, 0);
}

void SaveSetupVars(CGameWorld& world, AppState& state) {
    int32_t& driver = world.setupWords[kDriverIndex];
    // An index outside the driver table is not taken over; the word is overwritten with the driver
    // requested so far.
    if (driver >= 0 && driver < state.driverCount && driver < kAppMaxDrivers) state.requestedDriver = driver;
    driver = state.requestedDriver;
    // Ranges are applied but no driver's limits, so this step does not switch off an option for
    // want of driver support.
    CopyToLive(world, state, nullptr);
    // Starting from zeros ends the two texts below, which are copied one byte short of their
    // fields, and leaves the password field blank when none is kept.
    std::vector<uint8_t> bytes(kSetupVarsSize, 0);
    // Low byte first: 92400, which is 0x168F0, is written as F0 68 01 00.
    for (int i = 0; i < CGameWorld::kSetupWords; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[size_t(i) * 4 + size_t(b)] = uint8_t(uint32_t(world.setupWords[i]) >> (8 * b));
    std::memcpy(&bytes[kDriverNameAt], world.driverName, kNameField - 1);
    for (int b = 0; b < 4; ++b) bytes[kSavePasswordAt + size_t(b)] = uint8_t(world.savePassword >> (8 * b));
    std::memcpy(&bytes[kLoginAt], world.loginName, kLoginField - 1);
    // The password is kept only when the player asked for it, and then only sealed.
    if (world.savePassword == 1) {
        uint8_t field[platform::kSecretFieldSize];
        std::string error;
        const std::string password(world.loginPassword, strnlen(world.loginPassword, sizeof world.loginPassword));
        if (!platform::SecretKeeper().Seal(password, field, &error))
            MessageReport("The online password could not be kept (%s)", error.c_str());
        std::memcpy(&bytes[kPasswordAt], field, sizeof field);
    }
    WriteWhole(kSetupVarsPath, bytes.data(), bytes.size());
}

void LoadOptionFiles(CGameWorld& world, AppState& state, CPostOffice& postOffice) {
    // Taken before LoadGameVars, which leaves the count at 1 or more; tested after it, the flag
    // would never be set.
    const bool first = world.startCount == 0;
    WriteDefaultJoystickFile(world);
    ReadJoystickFile(world);
    WriteDefaultSetupVars(world, state);
    ApplySetupVars(world, state, postOffice);
    LoadGameVars(world);
    if (first) world.buttonMapReload = 1;
}
