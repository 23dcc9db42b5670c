#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "render/motion/profile_file.h"
#include "render/motion/tokenizer.h"

// The keys of an element section, each read through its own key reader.
enum class MotionKey {
    RotationRange,
    LinearRange,
    Tenths,
    RotationDirection,
    LinearDirection,
    LinearAxisRule,
    RotationAxisRule,
    ElementInStartingPosition,
    DisableElementAfterMotion,
    Element,
    RotationAxis,
    LinearAxis,
    Count,
};

// One open motion profile for one reading pass. Each list ("Motions" and "Next" of a section,
// a zone's part list, the zone list) is split on its first use and handed out name by name,
// last-first; within one reader a list can be walked only once.
class CMotionReader {
public:
    // Lists are read into a smaller buffer than single keys: longer ones are cut to 254.
    static constexpr size_t kListBufferSize = 255;

    explicit CMotionReader(std::string path);

    const CProfileFile& Key(MotionKey key) const { return keys_[static_cast<size_t>(key)]; }

    // Whether the section's "Motions" value is not empty.
    bool HasMotions(const std::string& section) const;
    // The next name of the section's "Motions" list, or false (and `name` empty) at its end.
    bool NextMotionName(const std::string& section, std::string& name);
    // The same over the section's "Next" list.
    bool NextChildName(const std::string& section, std::string& name);
    // The next number of the "ZoneList" in "Bounding Boxes"; false when the list is empty or
    // exhausted.
    bool NextZone(int& zone);
    // The next part name of a zone's key ("Zone_3") in "Bounding Boxes".
    bool NextZonePart(const std::string& zoneKey, std::string& name);

private:
    using TokenizerMap = std::map<std::string, CTokenizer>;
    bool NextFromList(TokenizerMap& cache, const std::string& section, const std::string& key,
                      const std::string& cacheName, std::string& name);

    std::array<CProfileFile, static_cast<size_t>(MotionKey::Count)> keys_;
    std::string path_;
    TokenizerMap nextLists_;
    TokenizerMap motionLists_;
    TokenizerMap zoneLists_;
    std::optional<CTokenizer> zoneList_;
};
