#include "render/motion/motion_profile.h"

#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "platform/base/path_functions.h"
#include "render/motion/motion_reader.h"

const char kMotionSectionNames[kMotionKindCount][15] = {
    "UserDefined", "GearDown", "GearUp", "FlapsDown", "FlapsUp", "BrakeOn", "BrakeOff", "Aileron", "Elevator", "Rudder",
};

namespace {

// The keys of one element section; null when its range rejects it.
std::unique_ptr<CMotionElement> ReadElementKeys(CMotionReader& reader, const std::string& section, int variantCount,
                                                PartIdMap& partIds) {
    auto element = std::make_unique<CMotionElement>(variantCount);
    std::string part;
    reader.Key(MotionKey::Element).GetString(section, part);
    auto id = partIds.try_emplace(part, kFirstElementId + static_cast<int32_t>(partIds.size())).first;
    element->elementId = id->second;
    element->kind = 0;
    element->name = section;

    auto readInt = [&](MotionKey key) {
        int value = 0;
        return reader.Key(key).GetInt(section, value);
    };
    int rotationRange = readInt(MotionKey::RotationRange);
    if (rotationRange < 0) {
        // The section name is an argument, never the format: data cannot become a format.
        MessageReport("The range must be positive for motion : %s", section.c_str());
        return nullptr;
    }
    element->rotationRange = static_cast<float>(rotationRange);
    element->linearRange = static_cast<float>(readInt(MotionKey::LinearRange));
    element->tenths = readInt(MotionKey::Tenths);
    element->rotationDirection = readInt(MotionKey::RotationDirection);
    element->linearDirection = readInt(MotionKey::LinearDirection);
    element->inStartingPosition = readInt(MotionKey::ElementInStartingPosition);
    element->disableAfterMotion = readInt(MotionKey::DisableElementAfterMotion);
    return element;
}

// Reads the element of `section` and then, depth first, the elements of its "Next" list, each
// inserted at the head of its parent's children (which undoes the list's last-first order).
// A chain is walked with an explicit stack, however long the profile makes it.
std::unique_ptr<CMotionElement> ReadElementTree(CMotionReader& reader, const std::string& section, int variantCount,
                                                PartIdMap& partIds) {
    std::unique_ptr<CMotionElement> top = ReadElementKeys(reader, section, variantCount, partIds);
    if (!top) return nullptr;
    std::vector<CMotionElement*> open{top.get()};
    std::string child;
    while (!open.empty()) {
        CMotionElement* parent = open.back();
        if (!reader.NextChildName(parent->name, child)) {
            open.pop_back();
            continue;
        }
        std::unique_ptr<CMotionElement> element = ReadElementKeys(reader, child, variantCount, partIds);
        if (!element) continue;
        open.push_back(element.get());
        parent->children.insert(parent->children.begin(), std::move(element));
    }
    return top;
}

}  // namespace

std::optional<std::string> FindMotionProfile(const std::string& modelFileName) {
    platform::PathParts parts = platform::SplitPath(modelFileName);
    std::string path = platform::FullPath(platform::MakePath(parts.drive, parts.dir, parts.name, "MDF"));
    // A model without a profile simply has no motions; the developer's log still says so.
    if (!platform::FindFirst(path)) {
        platform::DebugPrintf("%s has no motion profile %s\n", modelFileName.c_str(), path.c_str());
        return std::nullopt;
    }
    return path;
}

void ReadMotionProfile(const std::string& profilePath, int variantCount, PartIdMap& partIds, MotionMap& motions) {
    CMotionReader reader(profilePath);
    std::string name;
    for (int kind = kMotionKindCount - 1; kind >= 1; --kind) {
        const std::string section = kMotionSectionNames[kind];
        if (!reader.HasMotions(section)) continue;
        auto root = std::make_unique<CMotionElement>(variantCount);
        while (reader.NextMotionName(section, name)) {
            std::unique_ptr<CMotionElement> element = ReadElementTree(reader, name, variantCount, partIds);
            if (element) root->motions.insert(root->motions.begin(), std::move(element));
        }
        if (root->motions.empty()) continue;
        root->kind = kind;
        root->name = section;
        motions[static_cast<uint16_t>(kind)] = std::move(root);
    }
}
