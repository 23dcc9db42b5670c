/*
 * Checks the three option files the kit builds: game variables, joystick map and setup record. The
 * first test compares bytes at fixed offsets, which catches fields written in the wrong order even
 * if a reader shared the mistake. The second passes a setup record through the game's reader and
 * writer and expects the same bytes back.
 */
#include "tools/kit/options/option_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "frontend/files/option_files.h"
#include "platform/base/settings.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Puts the word together low byte first, whatever the machine's own byte order. The at() call
// throws when the record is too short instead of reading past it.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes.at(at + size_t(i))) << (8 * i);
    return int32_t(v);
}

// The layout, checked by its offsets apart from the writer's order.
TEST(OptionFileWriter, PutsEveryFieldAtItsOffset) {
    EXPECT_EQ(BuildGameVars(0x01020304u), (std::vector<uint8_t>{4, 3, 2, 1}));
    const std::vector<uint8_t> map = BuildJoystickFile(FactoryButtonMap());
    ASSERT_EQ(map.size(), 257u);
    // Pairs of offset and expected value. Counting the nonzero bytes as well proves that nothing
    // outside these eight places is set.
    const int bound[][2] = {{1, 1}, {2, 3}, {4, 4}, {8, 10}, {16, 21}, {32, 23}, {64, 12}, {128, 22}};
    int set = 0;
    for (uint8_t b : map) set += b != 0;
    EXPECT_EQ(set, 8);
    for (const auto& b : bound) EXPECT_EQ(map[size_t(b[0])], b[1]) << b[0];

    SetupVarsRecord r;
    // Every word gets its own value, so two swapped words cannot pass.
    for (int i = 0; i < 28; ++i) r.words[size_t(i)] = 100 + i;
    r.driverName = "Driver";
    r.savePassword = 7;
    r.loginName = "ace";
    // Marks the first and last of the field's 256 bytes, to be found at 452 and 707.
    r.passwordField[0] = 'p', r.passwordField[255] = 'q';
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSetupVars(r, bytes, error)) << error;
    // The parts add up: 28 words take 112 bytes, the driver name 80, the password flag 4, the
    // login name and the password field 256 each, 708 in all.
    ASSERT_EQ(bytes.size(), 708u);
    for (int i = 0; i < 28; ++i) EXPECT_EQ(WordAt(bytes, size_t(i) * 4), 100 + i);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[112])), "Driver");
    EXPECT_EQ(WordAt(bytes, 192), 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[196])), "ace");
    EXPECT_EQ(bytes[452], 'p');
    EXPECT_EQ(bytes[707], 'q');
    // Eighty characters fill the whole field and leave no room for the closing NUL, so the record
    // is refused.
    r.driverName = std::string(80, 'd');
    EXPECT_FALSE(BuildSetupVars(r, bytes, error));
}

// The game reads what the kit writes and writes it back byte for byte.
TEST(OptionFileWriter, RoundTripsThroughTheGamesReaderAndWriter) {
    TempDir dir;
    // Points the player data folder at the temporary directory, so the game's calls below read and
    // rewrite the test's copy.
    ScopedSetting playerData(platform::kSettingPlayerData, dir.Path());
    AppState state;
    state.driverCount = 1;
    // The driver table needs an entry with the name the record uses, "Soft".
    std::strcpy(state.driverTable[0].name, "Soft");
    state.driverTable[0].desc.triangleCaps.textureFilterCaps = ~0u;
    CGameWorld world;
    CPostOffice postOffice;
    SetupVarsRecord r;
    r.words = {1, 0, 0, 0, 1, 0, 1, 52800, -100, -200, -2500, 3, 1, 0, 1, 0, 0, 2, 4, 3, 7, 60, 0, 2, 10, 0, 0, 1};
    r.driverName = "Soft";
    r.savePassword = 0;  // the password field is the game's own form, not the kit's
    r.loginName = "wingman";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSetupVars(r, bytes, error)) << error;
    dir.Write("SetupVars.bin", bytes);
    ApplySetupVars(world, state, postOffice);
    SaveSetupVars(world, state);
    std::ifstream in(dir.Path() + "/SetupVars.bin", std::ios::binary);
    // The extra parentheses keep the compiler from taking this line for a function declaration.
    const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, bytes);
}

}  // namespace
