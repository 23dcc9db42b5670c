#pragma once
// Shared by the readers' fuzz targets: a folder of the process, which is also the data root (so
// no report of a reader finds a translation table), and the input written as a file there for
// readers that open files by name.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/base/settings.h"

namespace fuzz {

inline const std::string& Folder() {
    static const std::string folder = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("vz-fuzz-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(p);
        platform::Settings::Get().Set(platform::kSettingDataRoot, p.string());
        return p.string();
    }();
    return folder;
}

// Writes the input as `relative` below Folder() and gives its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& relative) {
    const std::filesystem::path p = std::filesystem::path(Folder()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p.string();
}

// A broken promise of a reader: stops the run so libFuzzer keeps the input.
inline void Require(bool holds) {
    if (!holds) std::abort();
}

// The input read front to back: bytes, then zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    size_t Take(uint8_t* out, size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        if (n) std::memcpy(out, data_ + at_, n);
        at_ += n;
        return n;
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

}  // namespace fuzz
