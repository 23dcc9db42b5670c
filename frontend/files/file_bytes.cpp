#include "frontend/files/file_bytes.h"

#include <fstream>

#include "platform/base/paths.h"

bool ReadFileBytes(const std::string& diskPath, std::vector<uint8_t>& bytes) {
    // A folder in its place opens as a stream but reads as nothing.
    if (!platform::UnreadableReason(diskPath).empty()) return false;
    std::ifstream in(diskPath, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0) return false;
    bytes.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}
