/*
 * Hands out a profile's lists one name per call, keeping the position in each list between calls,
 * and gives single keys through prepared readers. A caller loops on a Next method until it returns
 * false. The three name lists share NextFromList and differ in the cache, section and key they
 * pass; the zone list has a tokenizer of its own and turns its tokens into numbers.
 */
#include "render/motion/motion_reader.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/base/profile_file_reader.h"

namespace {

constexpr const char* kNext = "Next";
constexpr const char* kMotions = "Motions";
constexpr const char* kBoundingBoxes = "Bounding Boxes";
constexpr const char* kZoneList = "ZoneList";

// A zone number as atoi reads it, held within 32 bits.
int ZoneNumber(const std::string& token) {
    // Text that is not a number gives 0, and 12abc gives 12. Where long has 64 bits, 3000000000
    // must be held at 2147483647 before the cast.
    long value = std::strtol(token.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// Key() indexes this array by enum value, so the order here must match MotionKey. keys_ is
// declared before path_, so the path is copied before it is moved.
CMotionReader::CMotionReader(std::string path)
    : keys_{CProfileFile("RotationRange", path),
            CProfileFile("LinearRange", path),
            CProfileFile("Tenths", path),
            CProfileFile("RotationDirection", path),
            CProfileFile("LinearDirection", path),
            CProfileFile("LinearAxisRule", path),
            CProfileFile("RotationAxisRule", path),
            CProfileFile("ElementInStartingPosition", path),
            CProfileFile("DisableElementAfterMotion", path),
            CProfileFile("Element", path),
            CProfileFile("RotationAxis", path),
            CProfileFile("LinearAxis", path)},
      path_(std::move(path)) {}

bool CMotionReader::HasMotions(const std::string& section) const {
    std::string value;
    CProfileFile(kMotions, path_).GetString(section, value);
    return !value.empty();
}

bool CMotionReader::NextFromList(TokenizerMap& cache, const std::string& section, const std::string& key,
                                 const std::string& cacheName, std::string& name) {
    auto found = cache.find(cacheName);
    if (found == cache.end()) {
        std::string value = platform::ReadProfileString(path_, section, key, "", kListBufferSize);
        // The tokenizer stays cached after its last name, so a section whose "Next" list leads
        // back to itself gets no second pass and the walk ends.
        found = cache.emplace(cacheName, CTokenizer(value)).first;
    }
    name.clear();
    return found->second.NextToken(name);
}

bool CMotionReader::NextMotionName(const std::string& section, std::string& name) {
    return NextFromList(motionLists_, section, kMotions, section, name);
}

bool CMotionReader::NextChildName(const std::string& section, std::string& name) {
    return NextFromList(nextLists_, section, kNext, section, name);
}

bool CMotionReader::NextZonePart(const std::string& zoneKey, std::string& name) {
    return NextFromList(zoneLists_, kBoundingBoxes, zoneKey, zoneKey, name);
}

bool CMotionReader::NextZone(int& zone) {
    if (!zoneList_) {
        std::string value = platform::ReadProfileString(path_, kBoundingBoxes, kZoneList, "", kListBufferSize);
        if (value.empty()) return false;
        zoneList_.emplace(value);
    }
    std::string token;
    if (!zoneList_->NextToken(token)) return false;
    zone = ZoneNumber(token);
    return true;
}
