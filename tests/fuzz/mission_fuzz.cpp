// The mission file: any bytes read into a document whose names are strings and whose target
// area count is the number of areas with a radius.
#include <cstring>
#include <memory>
#include <sstream>

#include "sim/mission/mission_data.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = std::make_unique<CMissionData>();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    doc->ReadMissionData(in);
    const CMissionSettings& s = doc->settings;
    fuzz::Require(std::strlen(s.GunDataName) <= 255 && std::strlen(s.SettingsName2) <= 255);
    int positive = 0;
    for (const CMissionTargetArea& a : s.TargetArea) positive += a.radius > 0.0f;
    fuzz::Require(s.TargetAreaCount == positive);
    return 0;
}
