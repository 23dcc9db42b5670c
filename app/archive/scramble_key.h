#pragma once
#include <cstdint>
#include <string>

// The key with which text members of archives are scrambled: byte i of a member is stored
// as plain + key[i mod key length] + (i mod modulus), in 8 bits.
struct ScrambleKey {
    static constexpr size_t kKeyLength = 192;
    std::string key;
    uint32_t modulus = 1;

    uint8_t Plain(uint8_t stored, uint32_t position) const {
        return static_cast<uint8_t>(stored - static_cast<uint8_t>(key[position % key.size()]) - position % modulus);
    }
    uint8_t Stored(uint8_t plain, uint32_t position) const {
        return static_cast<uint8_t>(plain + static_cast<uint8_t>(key[position % key.size()]) + position % modulus);
    }
};

// Checks a key string (exactly 192 printable characters) and a modulus (1 to 255); on
// failure `error` says what is wrong and false is returned.
bool ParseScrambleKey(const std::string& key, uint32_t modulus, ScrambleKey& out, std::string& error);

// The key of the settings "archive_key" and "archive_modulus" (the program's start checks it).
bool ArchiveScrambleKey(ScrambleKey& out, std::string& error);
