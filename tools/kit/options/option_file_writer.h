#pragma once
// The option files of the player-data folder: "PlayerData\GameVars.bin" (the set-up count, one
// 32-bit word), "PlayerData\JoyStick.bin" (the 257-byte button map) and
// "PlayerData\SetupVars.bin" (708 bytes: 28 option words, the 3-D driver's name, the
// save-password flag, the login name and the password field), little-endian.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> BuildGameVars(uint32_t count);

using ButtonMap = std::array<uint8_t, 257>;
// The factory map: buttons 1, 2, 4, ... 128 on commands 1, 3, 4, 10, 21, 23, 12 and 22.
ButtonMap FactoryButtonMap();
std::vector<uint8_t> BuildJoystickFile(const ButtonMap& map);

struct SetupVarsRecord {
    // The defaults of a new file.
    std::array<int32_t, 28> words = {1, 1, 1, 1, 1, 1, 1, 92400, 0, 0, -1500, 0, 1, 1,
                                     1, 1, 1, 0, 2, 1, 1, 1,     1, 4, 0,     0, 1, 1};
    std::string driverName;  // at most 79 bytes
    uint32_t savePassword = 1;
    std::string loginName;  // at most 255 bytes
    // The password field as it stands: a plain password of older files, a sealed one, junk.
    std::array<uint8_t, 256> passwordField{};
};

// The 708 bytes; false for a text longer than its field.
bool BuildSetupVars(const SetupVarsRecord& record, std::vector<uint8_t>& out, std::string& error);
