#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "render/motion/motion_element.h"

// The motion kinds and their profile sections. Kind 0, "UserDefined", is never read.
inline constexpr int kMotionKindCount = 10;
extern const char kMotionSectionNames[kMotionKindCount][15];

// The first element id: a part name gets this plus the number of names known before it.
inline constexpr int32_t kFirstElementId = 50;

// A model's part names and their element ids, shared by all its motions.
using PartIdMap = std::map<std::string, int32_t>;
// A model's motions: the root element of each kind it has.
using MotionMap = std::map<uint16_t, std::unique_ptr<CMotionElement>>;

// The path on disk of the profile beside a model file (its name with the extension "MDF"),
// or nothing when there is none.
std::optional<std::string> FindMotionProfile(const std::string& modelFileName);

// Reads every motion of the profile into element trees, kinds from 9 down to 1, each element
// with one axis record per variant. Part names met in "Element" keys get their ids.
void ReadMotionProfile(const std::string& profilePath, int variantCount, PartIdMap& partIds, MotionMap& motions);
