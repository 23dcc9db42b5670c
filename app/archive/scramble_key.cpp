#include "app/archive/scramble_key.h"

#include <cstdlib>

#include "platform/base/settings.h"

bool ParseScrambleKey(const std::string& key, const std::string& modulus, ScrambleKey& out, std::string& error) {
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
    char* end = nullptr;
    long value = modulus.empty() ? 0 : std::strtol(modulus.c_str(), &end, 10);
    if (modulus.empty() || *end != '\0' || value < 1 || value > 255) {
        error = "the archive modulus setting \"" + std::string(platform::kSettingArchiveModulus) +
                "\" must be a number from 1 to 255, not \"" + modulus + "\"";
        return false;
    }
    out.key = key;
    out.modulus = static_cast<uint32_t>(value);
    return true;
}

bool ArchiveScrambleKey(ScrambleKey& out, std::string& error) {
    const platform::Settings& settings = platform::Settings::Get();
    return ParseScrambleKey(settings.Value(platform::kSettingArchiveKey),
                            settings.Value(platform::kSettingArchiveModulus), out, error);
}
