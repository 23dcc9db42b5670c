// Motion profiles (".MDF"): the element trees read from any text hold only accepted elements,
// with ids the part-name map handed out and one axis record per variant.
#include "render/motion/motion_profile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "Models/Fuzz.MDF");
    PartIdMap partIds;
    MotionMap motions;
    ReadMotionProfile(path, 2, partIds, motions);
    for (const auto& [kind, root] : motions) {
        fuzz::Require(kind >= 1 && kind <= 9 && !root->motions.empty());
        VisitElementsDepthFirst(root->motions, [&](CMotionElement& e) {
            fuzz::Require(e.rotationRange >= 0.0f && e.axisRecords.size() == 2);
            fuzz::Require(e.elementId >= kFirstElementId &&
                          e.elementId < kFirstElementId + static_cast<int32_t>(partIds.size()));
        });
    }
    return 0;
}
