/*
 * Binds a key name to a profile file and passes each query to the platform's profile reader.
 */
#include "render/motion/profile_file.h"

#include <utility>

#include "platform/base/profile_file_reader.h"

CProfileFile::CProfileFile(std::string keyName, std::string fileName)
    : fileName_(std::move(fileName)), keyName_(std::move(keyName)) {}

void CProfileFile::GetString(const std::string& section, std::string& out) const {
    out = platform::ReadProfileString(fileName_, section, keyName_, "", kBufferSize);
}

int CProfileFile::GetInt(const std::string& section, int& value) const {
    // The incoming `value` serves as the default, so callers must set it first.
    value = platform::ReadProfileInt(fileName_, section, keyName_, value);
    return value;
}
