/*
 * Sizes a node's axis records and destroys a node's whole subtree through one work list on the
 * heap.
 */
#include "render/motion/motion_element.h"

CMotionElement::CMotionElement(int count)
    : axisRecordCount(count), axisRecords(static_cast<size_t>(count > 0 ? count : 0)) {}

CMotionElement::~CMotionElement() {
    List pending;
    auto takeLists = [&pending](CMotionElement& element) {
        for (auto& child : element.children) pending.push_back(std::move(child));
        for (auto& motion : element.motions) pending.push_back(std::move(motion));
        element.children.clear();
        element.motions.clear();
    };
    takeLists(*this);
    while (!pending.empty()) {
        std::unique_ptr<CMotionElement> element = std::move(pending.back());
        pending.pop_back();
        // Its lists are emptied first, so the element's own destructor finds nothing to descend
        // into at the end of the pass.
        takeLists(*element);
    }
}
