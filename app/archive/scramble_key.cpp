/*
 * Turns the archive key and modulus into a checked ScrambleKey. ArchiveScrambleKey takes both from
 * the settings and passes them through ParseScrambleKey, which writes its result only after the
 * tests have passed, so a failure leaves the caller's key as it was.
 */
#include "app/archive/scramble_key.h"

#include "platform/base/settings.h"

bool ParseScrambleKey(const std::string& key, uint32_t modulus, ScrambleKey& out, std::string& error) {
    if (key.size() != ScrambleKey::kKeyLength) {
        error = "the archive key setting \"" + std::string(platform::kSettingArchiveKey) + "\" must be " +
                std::to_string(ScrambleKey::kKeyLength) + " printable characters, not " + std::to_string(key.size());
        return false;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c > 0x7E) {
            error = "the archive key setting \"" + std::string(platform::kSettingArchiveKey) +
                    "\" has a character that is not printable at place " + std::to_string(i + 1);
            return false;
        }
    }
    // ScrambleKey takes remainders by the modulus, so zero must not get through. At 255 the
    // position term runs from 0 to 254 and still fits a byte.
    if (modulus < 1 || modulus > 255) {
        error = "the archive modulus setting \"" + std::string(platform::kSettingArchiveModulus) +
                "\" must be a number from 1 to 255, not " + std::to_string(modulus);
        return false;
    }
    out.key = key;
    out.modulus = modulus;
    return true;
}

bool ArchiveScrambleKey(ScrambleKey& out, std::string& error) {
    const platform::Settings& settings = platform::Settings::Get();
    uint64_t modulus = 0;
    // The key is parsed only if the modulus could be read.
    return settings.Number(platform::kSettingArchiveModulus, &modulus, &error) &&
           ParseScrambleKey(settings.Value(platform::kSettingArchiveKey), uint32_t(modulus), out, error);
}
