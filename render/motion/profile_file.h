#pragma once
#include <string>

// One key of one motion profile, read from whichever section a call names.
class CProfileFile {
public:
    // The buffer of the old interface: longer values are cut to one byte less.
    static constexpr size_t kBufferSize = 260;

    CProfileFile(std::string keyName, std::string fileName);

    // The key's text in the section, empty when absent.
    void GetString(const std::string& section, std::string& out) const;
    // The key's integer in the section, `value` when absent; stored back and returned.
    int GetInt(const std::string& section, int& value) const;

private:
    std::string fileName_;
    std::string keyName_;
};
