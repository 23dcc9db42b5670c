/*
 * Loads, applies and saves the option files of a player-data folder made for each test, and
 * compares both the live settings and the bytes on disk. A test usually builds a SetupVarsRecord,
 * writes it as SetupVars.bin, calls Apply and then reads the world, the app state and the posted
 * sound controls; SaveSetupVars closes the circle back to the file. Words are limited twice, by
 * their own ranges and by what the chosen driver can do, and the limited values are what a save
 * writes. The last tests damage the file or kill a process while it saves.
 */
#include "frontend/files/option_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "platform/secret/secret_field.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/kit/options/option_file_writer.h"

namespace {

namespace d3d = platform::device3d;

// A player-data folder and a settings folder (for the password's key) of the test's own, a
// kernel whose frame listed two drivers, and a listener on the sound controls.
struct OptionFiles : ::testing::Test {
    // Declared first because the two settings below are built from its path. In the same way the
    // listener needs the kernel declared before it.
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir.Path() + "/config").c_str()};
    MessageReportCapture reports;
    Kernel k;
    std::vector<std::string> sounds;
    RecordingProcess listener{k, kTypeWorldObject, "sounds", nullptr, kGroupSoundControl};

    // Driver 0 can do everything the options ask for. Driver 1 has two filter bits and no fog,
    // alpha blending or depth buffer, so choosing it must lower the settings.
    void SetUp() override {
        k.appState.driverCount = 2;
        Driver(0, "Full", ~0u, true, true, 0x400);
        Driver(1, "Bilinear only", d3d::kFilterCapNearest | d3d::kFilterCapLinear, false, false, 0);
    }
    void Driver(int i, const char* name, uint32_t filters, bool fog, bool alpha, uint32_t zDepths) {
        AppDriverEntry& d = k.appState.driverTable[i];
        std::strcpy(d.name, name);
        d.desc.triangleCaps.textureFilterCaps = filters;
        d.desc.triangleCaps.rasterCaps = fog ? uint32_t(d3d::kRasterCapFogVertex) : 0u;
        // Alpha blending takes two capabilities, one for the source and one for the destination,
        // so both are given or withheld together.
        d.desc.triangleCaps.srcBlendCaps = alpha ? uint32_t(d3d::kBlendCapSrcAlpha) : 0u;
        d.desc.triangleCaps.destBlendCaps = alpha ? uint32_t(d3d::kBlendCapInvSrcAlpha) : 0u;
        d.desc.zBufferDepths = zDepths;
    }
    std::string Path(const char* name) const { return dir.Path() + "/PlayerData/" + name; }
    std::vector<uint8_t> Read(const char* name) const {
        // A file that cannot be opened reads as an empty vector, so a missing file fails a
        // comparison of contents and does not stop the test here.
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes) const {
        dir.Write(std::string("PlayerData/") + name, bytes);
    }
    void WriteSetupVars(const SetupVarsRecord& r) const {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(BuildSetupVars(r, bytes, error)) << error;
        Write("SetupVars.bin", bytes);
    }
    void Apply() { ApplySetupVars(k.world, k.appState, k.postOffice); }
    // The sound controls posted since the last call, as "id:volume".
    std::vector<std::string> Sounds() {
        std::vector<std::string> got;
        // Drains the listener's queue; a message with group 0 marks its end.
        for (PostedMessage m; listener.GetMessage(m), m.group != 0;)
            got.push_back(std::to_string(m.id) + ":" + std::to_string(int32_t(m.p1)));
        return got;
    }
    int32_t SavedWord(int i) const {
        const std::vector<uint8_t> b = Read("SetupVars.bin");
        uint32_t v = 0;
        // Word i lies at byte 4 * i, lowest byte first: word 18 is bytes 72 to 75. `at` throws if
        // the file is too short to hold the word.
        for (int j = 0; j < 4; ++j) v |= uint32_t(b.at(size_t(i) * 4 + size_t(j))) << (8 * j);
        return int32_t(v);
    }
};

TEST_F(OptionFiles, TheFirstRunWritesTheDefaultsAndTheSecondCountsOn) {
    // With an empty folder this one call both writes the three files and applies their defaults.
    LoadOptionFiles(k.world, k.appState, k.postOffice);
    EXPECT_EQ(Read("GameVars.bin"), BuildGameVars(1));
    EXPECT_EQ(Read("JoyStick.bin"), BuildJoystickFile(FactoryButtonMap()));
    std::vector<uint8_t> defaults;
    std::string error;
    ASSERT_TRUE(BuildSetupVars(SetupVarsRecord{}, defaults, error)) << error;
    EXPECT_EQ(Read("SetupVars.bin"), defaults) << "the default words, no driver, flag 1, no login";
    EXPECT_EQ(k.world.buttonMapReload, 1u);
    EXPECT_EQ(k.appState.requestedDriver, 0) << "the empty name matches no driver";
    // Two sound controls are posted; the music volume is set in the world without a post on this
    // group.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"85:0", "87:0"}));
    EXPECT_EQ(k.world.musicVolume, -1500);
    EXPECT_EQ(k.appState.detailDistance, 92400u);
    EXPECT_FLOAT_EQ(k.world.altitudeSensitivity, 1.0f);
    EXPECT_FLOAT_EQ(k.world.enemySize, 1.0f);
    EXPECT_TRUE(reports.Texts().empty());

    // Cleared by hand so that a second load which set it again would show.
    k.world.buttonMapReload = 0;
    LoadOptionFiles(k.world, k.appState, k.postOffice);
    EXPECT_EQ(Read("GameVars.bin"), BuildGameVars(2));
    EXPECT_EQ(k.world.startCount, 2u);
    EXPECT_EQ(k.world.buttonMapReload, 0u) << "only the first load of a run";
    EXPECT_EQ(Read("SetupVars.bin"), defaults);
}

TEST_F(OptionFiles, TheChosenDriversLimitsLowerTheLiveAndTheSavedWords) {
    SetupVarsRecord r;
    r.driverName = "Bilinear only";
    r.words[18] = 6;
    WriteSetupVars(r);
    Apply();
    EXPECT_EQ(k.appState.requestedDriver, 1);
    EXPECT_EQ(k.appState.textureFilterWanted, 2u);
    EXPECT_EQ(k.appState.fogWanted + k.appState.alphaBlendingOption + k.appState.zBufferWanted, 0u);
    // The setup words are lowered along with the live settings, so the save below writes 2 and the
    // 6 first asked for is gone from the file.
    EXPECT_EQ(k.world.setupWords[18], 2);
    EXPECT_EQ(k.world.setupWords[3] + k.world.setupWords[15] + k.world.setupWords[16], 0);
    SaveSetupVars(k.world, k.appState);
    EXPECT_EQ(SavedWord(18), 2);
    EXPECT_EQ(SavedWord(25), 1) << "the chosen driver's index";

    // The filter values in use are 1, 2, 4 and 6. A driver without the higher ones brings 4 and 6
    // down to 2, while values outside the four, such as 3, 7 or -2, become 1 on either driver.
    const struct {
        int32_t wanted, full, bilinearOnly;
    } filters[] = {{6, 6, 2}, {4, 4, 2}, {2, 2, 2}, {1, 1, 1}, {3, 1, 1}, {7, 1, 1}, {-2, 1, 1}};
    for (const auto& f : filters) {
        for (int driver = 0; driver < 2; ++driver) {
            // The driver is picked by the name in the file, so each wanted value is tried with
            // both table entries.
            r.driverName = k.appState.driverTable[driver].name;
            r.words[18] = f.wanted;
            WriteSetupVars(r);
            Apply();
            EXPECT_EQ(k.appState.textureFilterWanted, uint32_t(driver ? f.bilinearOnly : f.full)) << f.wanted;
        }
    }
    EXPECT_EQ(k.appState.requestedDriver, 1);
    r.driverName = "No such driver";
    WriteSetupVars(r);
    Apply();
    EXPECT_EQ(k.appState.requestedDriver, 1) << "no match keeps the chosen driver";
}

TEST_F(OptionFiles, WordsGoLiveAndDamagedOnesAreHeldToTheirRanges) {
    SetupVarsRecord r;
    r.driverName = "Full";
    r.loginName = "ace";
    // Several words change their scale on the way to the world: word 23 holds 8 and becomes an
    // altitude sensitivity of 1.8, and word 24 holds 50 and becomes a dead zone of 0.5.
    r.words = {7, 8, 0, 1, 0, 1, 0, 52800, -300, -5000, -3000, 2, 9, 0, 1, 1, 1, 3, 4, 2, 5, 40, 0, 8, 50, 1, 0, 0};
    WriteSetupVars(r);
    Apply();
    // Three spare options checked in one number: 7 * 100 + 8 * 10 + 9 = 789.
    EXPECT_EQ(k.world.spareOptions[0] * 100 + k.world.spareOptions[1] * 10 + k.world.spareOptions[2] % 10, 789);
    EXPECT_EQ(k.world.skyTextures, 0u);
    EXPECT_EQ(k.appState.fogWanted, 1u);
    EXPECT_EQ(k.appState.gouraudOption, 0u);
    EXPECT_EQ(k.world.manualRudder, 1u);
    EXPECT_EQ(k.appState.detailDistance, 52800u);
    EXPECT_EQ(k.world.masterVolume, -300);
    EXPECT_EQ(k.world.voiceVolume, -5000);
    EXPECT_EQ(k.world.musicVolume, -3000);
    EXPECT_EQ(k.appState.terrainTextureQuality, 2u);
    EXPECT_EQ(k.world.musicOn, 0u);
    EXPECT_EQ(k.appState.modelTextureQuality, 3u);
    EXPECT_EQ(k.appState.textureFilterWanted, 4u);
    EXPECT_FLOAT_EQ(k.world.enemySize, 2.0f);
    EXPECT_FLOAT_EQ(k.world.enemySurvivability, 5.0f);
    EXPECT_FLOAT_EQ(k.world.playerSurvivability, 40.0f);
    EXPECT_EQ(k.world.normalDamage, 0u);
    EXPECT_FLOAT_EQ(k.world.altitudeSensitivity, 1.8f);
    EXPECT_FLOAT_EQ(k.world.deadZone, 0.5f);
    EXPECT_EQ(k.world.arcadeMode, 0u);
    EXPECT_EQ(k.world.clouds, 0u);
    EXPECT_STREQ(k.world.loginName, "ace");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"86:-300", "87:-5000"})) << "sound off, voices on";

    // Twelve of these words lie outside their range and go to the nearest end, for example 999999
    // to 132000 in word 7 and 0 to 1 in word 19. Word 25 is different: its 77 is replaced by 0,
    // the index of the driver found by name.
    r.words = {1, 1, 1, 1, 1, 1, 1, 999999, 40, -9000, 5, -1, 1, 1, 1, 1, 1, 99, 2, 0, 11, 101, 1, 9, -4, 77, 1, 1};
    WriteSetupVars(r);
    Apply();
    const struct {
        int word;
        int32_t held;
    } held[] = {{7, 132000}, {8, 0},   {9, -5000}, {10, 0}, {11, 0}, {17, 3},
                {19, 1},     {20, 10}, {21, 100},  {23, 8}, {24, 0}, {25, 0}};
    for (const auto& h : held) EXPECT_EQ(k.world.setupWords[h.word], h.held) << h.word;
    EXPECT_EQ(k.appState.detailDistance, 132000u);
    EXPECT_FLOAT_EQ(k.world.deadZone, 0.0f);
    // The saved file holds the limited words, so the damaged ones are gone after one load and
    // save.
    SaveSetupVars(k.world, k.appState);
    for (const auto& h : held) EXPECT_EQ(SavedWord(h.word), h.held) << "written back: " << h.word;
}

TEST_F(OptionFiles, ShortAndLongFiles) {
    SetupVarsRecord r;
    r.driverName = "Bilinear only";
    r.loginName = "ace";
    r.words[2] = 0;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSetupVars(r, bytes, error));
    std::vector<uint8_t> longer = bytes;
    // The record is 708 bytes long, with the password field as its last 256 bytes from offset 452.
    // What follows it must not disturb the load.
    longer.resize(900, 0xEE);
    Write("SetupVars.bin", longer);
    Apply();
    EXPECT_EQ(k.appState.requestedDriver, 1) << "read for its first 708 bytes";
    EXPECT_STREQ(k.world.loginName, "ace");

    // Cut in the words: those not read keep theirs, the driver is the current one, the login
    // name is "unknown".
    k.world.setupWords[5] = 0;
    k.world.setupWords[2] = 1;
    // 14 bytes hold words 0 to 2 whole and half of word 3. So word 2 takes the file's 0, while
    // word 5 keeps the 0 set above.
    Write("SetupVars.bin", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14));
    Apply();
    EXPECT_EQ(k.world.setupWords[2], 0);
    EXPECT_EQ(k.world.setupWords[5], 0);
    EXPECT_STREQ(k.world.driverName, "Bilinear only");
    EXPECT_STREQ(k.world.loginName, "unknown");
    EXPECT_STREQ(k.world.loginPassword, "");

    // The joystick file: a short one leaves the map, a missing one is reported.
    k.world.buttonMap[3] = 9;
    // The short file makes no report of its own: the list checked below holds only the text for
    // the missing file.
    Write("JoyStick.bin", std::vector<uint8_t>(100, 2));
    ReadJoystickFile(k.world);
    EXPECT_EQ(k.world.buttonMap[3], 9);
    std::remove(Path("JoyStick.bin").c_str());
    ReadJoystickFile(k.world);
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"Could not find or open PlayerDat\\JoyStick.bin\r\n"});
    ButtonMap map = FactoryButtonMap();
    map[16] = 27;
    // One button differs from the factory map, so a rewrite with the defaults would be seen.
    Write("JoyStick.bin", BuildJoystickFile(map));
    WriteDefaultJoystickFile(k.world);
    ReadJoystickFile(k.world);
    EXPECT_EQ(k.world.ButtonCommand(16), 27) << "an existing file is not replaced by the defaults";
}

TEST_F(OptionFiles, ThePasswordIsKeptSealedAndOnlyWhenAsked) {
    const std::string password = "pa55-over-the-islands";
    std::strcpy(k.world.loginName, "ace");
    std::strcpy(k.world.loginPassword, password.c_str());
    k.world.savePassword = 0;
    SaveSetupVars(k.world, k.appState);
    std::vector<uint8_t> file = Read("SetupVars.bin");
    // With the flag off, the 256 bytes of the password field are written as zeros, though the
    // password is still in memory.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 452, file.end()), std::vector<uint8_t>(256, 0));

    k.world.savePassword = 1;
    SaveSetupVars(k.world, k.appState);
    file = Read("SetupVars.bin");
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find(password), std::string::npos) << "never plain";
    // A sealed field starts with a zero byte, whereas a plain password starts with its first
    // character.
    EXPECT_EQ(file[452], 0);
    // Emptied first, so that the password found after Apply can only have come from the file.
    std::memset(k.world.loginPassword, 0, sizeof k.world.loginPassword);
    Apply();
    EXPECT_EQ(std::string(k.world.loginPassword), password);

    // A legacy plain password is read, and sealed at the next save.
    SetupVarsRecord r;
    std::memcpy(r.passwordField.data(), "oldpass", 7);
    WriteSetupVars(r);
    Apply();
    EXPECT_STREQ(k.world.loginPassword, "oldpass");
    SaveSetupVars(k.world, k.appState);
    file = Read("SetupVars.bin");
    EXPECT_EQ(std::string(file.begin(), file.end()).find("oldpass"), std::string::npos);
    Apply();
    EXPECT_STREQ(k.world.loginPassword, "oldpass");

    // The flag 0 reads no password, whatever the field holds.
    r.savePassword = 0;
    // The record still carries the plain password from the step before, so an empty result comes
    // from the flag alone.
    WriteSetupVars(r);
    Apply();
    EXPECT_STREQ(k.world.loginPassword, "");

    // Sealed under another user's key: empty, with one report that does not hold it.
    TempDir other;
    uint8_t field[platform::kSecretFieldSize];
    std::string error;
    // The key file lies in another folder than the one this fixture's settings point to, so the
    // field is well formed but cannot be opened with the test's own key.
    ASSERT_TRUE(platform::SecretKeeper(other.Path() + "/secret.key").Seal(password, field, &error)) << error;
    std::memcpy(r.passwordField.data(), field, sizeof field);
    r.savePassword = 1;
    WriteSetupVars(r);
    reports.Clear();
    Apply();
    EXPECT_STREQ(k.world.loginPassword, "");
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0].find(password), std::string::npos);
}

TEST_F(OptionFiles, AFailedWriteIsReportedOnceAndTheSettingsStand) {
    // A folder that is not empty stands under the file's name, so the save can neither open nor
    // replace it.
    std::filesystem::create_directories(Path("SetupVars.bin") + "/inside");
    k.world.setupWords[7] = 26400;
    SaveSetupVars(k.world, k.appState);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("Could not write PlayerData\\SetupVars.bin"), std::string::npos);
    // There was no Apply here: SaveSetupVars itself makes the setup words live, and does so even
    // when the write fails.
    EXPECT_EQ(k.appState.detailDistance, 26400u);
}

// The same fixture under a second suite name, so the long sweep can be selected or left out by
// itself.
struct DamagedSetupVars : OptionFiles {};

// Every cut and a few hundred corruptions of a file with a sealed password: the live settings
// stay within their ranges and at most one report is made.
TEST_F(DamagedSetupVars, LoadsWithinItsRanges) {
    std::strcpy(k.world.loginPassword, "Zq7-hidden");
    k.world.savePassword = 1;
    std::strcpy(k.world.driverName, "Full");
    WriteDefaultSetupVars(k.world, k.appState);
    const std::vector<uint8_t> valid = Read("SetupVars.bin");
    fixtures::SweepDamagedCopies(valid, 11, 400, [&](const std::vector<uint8_t>& bytes) {
        Write("SetupVars.bin", bytes);
        // Cleared for each copy, since the limit of one report below applies to a single load.
        reports.Clear();
        Apply();
        const AppState& s = k.appState;
        ASSERT_GE(s.detailDistance, 26400u);
        ASSERT_LE(s.detailDistance, 132000u);
        ASSERT_LE(s.modelTextureQuality, 3u);
        ASSERT_LE(s.terrainTextureQuality, 3u);
        ASSERT_TRUE(s.textureFilterWanted == 1 || s.textureFilterWanted == 2 || s.textureFilterWanted == 4 ||
                    s.textureFilterWanted == 6);
        ASSERT_GE(k.world.enemySize, 1.0f);
        ASSERT_LE(k.world.enemySize, 4.0f);
        ASSERT_LE(k.world.deadZone, 0.5f);
        ASSERT_GE(k.appState.requestedDriver, 0);
        ASSERT_LT(k.appState.requestedDriver, 2);
        // A length below the array's size means that the name still has its terminator.
        ASSERT_LT(strnlen(k.world.loginName, sizeof k.world.loginName), sizeof k.world.loginName);
        ASSERT_LE(reports.Texts().size(), 1u);
        for (const std::string& text : reports.Texts()) ASSERT_EQ(text.find("Zq7-hidden"), std::string::npos);
        // Discards what this Apply posted, so the queue does not grow over the hundreds of loads.
        Sounds();
    });
}

// A save killed at any moment leaves the previous SetupVars.bin or the new one, whole.
TEST_F(OptionFiles, ASaveKilledAtAnyMomentLeavesAWholeFile) {
    // Without a saved password the field is zeros, so each of the two settings gives one fixed
    // file to compare with.
    k.world.savePassword = 0;
    k.world.setupWords[7] = 92400;
    SaveSetupVars(k.world, k.appState);
    const std::vector<uint8_t> first = Read("SetupVars.bin");
    k.world.setupWords[7] = 26400;
    SaveSetupVars(k.world, k.appState);
    const std::vector<uint8_t> second = Read("SetupVars.bin");
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                // Even turns write the same content as `first` and odd turns that of `second`, so
                // an interrupted save always has one of the two on either side.
                k.world.setupWords[7] = n % 2 ? 26400 : 92400;
                SaveSetupVars(k.world, k.appState);
                // The byte goes out once, after 5, 6 or 7 saves depending on the round. The child
                // then goes on saving until it is killed and never returns into the test
                // framework.
                if (n == 4 + round) (void)!write(ready[1], "x", 1);
            }
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end before reading makes sure that nothing writes to the file
        // any more.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]), close(ready[1]);
        const std::vector<uint8_t> left = Read("SetupVars.bin");
        EXPECT_TRUE(left == first || left == second) << "round " << round;
    }
}

}  // namespace
