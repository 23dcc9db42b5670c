/*
 * Turns option values into the bytes of three small files. The builders do not depend on each
 * other, and none touches the disk: they return or fill a byte vector for the caller.
 */
#include "tools/kit/options/option_file_writer.h"

#include "tools/kit/byte_writer.h"

std::vector<uint8_t> BuildGameVars(uint32_t count) {
    std::vector<uint8_t> out;
    kit::ByteWriter(out).U32(count);
    return out;
}

ButtonMap FactoryButtonMap() {
    ButtonMap map{};
    const uint8_t commands[8] = {1, 3, 4, 10, 21, 23, 12, 22};
    // Bit i gives the index 1 << i, so i = 3 puts command 10 at index 8; the other entries stay 0.
    for (int i = 0; i < 8; ++i) map[size_t(1) << i] = commands[i];
    return map;
}

std::vector<uint8_t> BuildJoystickFile(const ButtonMap& map) { return std::vector<uint8_t>(map.begin(), map.end()); }

bool BuildSetupVars(const SetupVarsRecord& r, std::vector<uint8_t>& out, std::string& error) {
    if (r.driverName.size() > 79) return error = "the driver name is longer than 79 bytes", false;
    if (r.loginName.size() > 255) return error = "the login name is longer than 255 bytes", false;
    std::vector<uint8_t> bytes;
    kit::ByteWriter w(bytes);
    for (int32_t v : r.words) w.I32(v);
    w.FixedString(r.driverName, 80).U32(r.savePassword).FixedString(r.loginName, 256);
    w.Bytes(r.passwordField.data(), r.passwordField.size());
    // Handed over only at the end, so a refusal leaves out as it was.
    out = std::move(bytes);
    return true;
}
