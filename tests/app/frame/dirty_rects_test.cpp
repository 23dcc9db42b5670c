// Merging the dirty rectangles of two frames.
#include <vector>

#include "frame_fixture.h"

namespace {

class DirtyRects : public FrameRules {};

}  // namespace

TEST_F(DirtyRects, MergingDirtyRectangles) {
    struct Case {
        const char* name;
        std::vector<platform::Rect> list1, list2, want;
    } cases[] = {
        {"touching corners merge", {{0, 0, 10, 10}}, {{10, 10, 20, 20}}, {{0, 0, 20, 20}}},
        {"a gap keeps two", {{0, 0, 10, 10}}, {{11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        {"a flat list-1 entry is ignored", {{0, 5, 0, 9}}, {{30, 30, 40, 40}}, {{30, 30, 40, 40}}},
        {"the same entry in list 2 takes part", {}, {{0, 5, 0, 9}, {0, 0, 4, 5}}, {{0, 0, 4, 9}}},
        {"inverted entries drop out", {{5, 5, 1, 1}}, {{9, 9, 2, 20}}, {}},
        {"a chain folds into one", {{0, 0, 5, 5}, {20, 0, 25, 5}}, {{4, 0, 21, 5}}, {{0, 0, 25, 5}}},
    };
    // In the last case 4 to 21 overlaps both 0 to 5 and 20 to 25, so all three leave as one
    // rectangle from 0 to 25, though the two in list 1 never touch each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRectList a, b, out;
        CopyRectList(&a, int32_t(c.list1.size()), c.list1.data());
        CopyRectList(&b, int32_t(c.list2.size()), c.list2.data());
        MergeDirtyRects(&out, a, b);
        // Asserted before the loop, which indexes by the expected list; the comparison is by
        // position, so the order of the output counts too.
        ASSERT_EQ(out.count, int32_t(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(out.rects[i], c.want[i]);
    }
    // Thirty-one separate rectangles become their bounding box.
    FrameRectList a, b, out;
    // Spans run 0 to 5, 10 to 15 and on to 290 to 295, with gaps of five, so no two of them merge.
    for (int i = 0; i < 30; ++i) a.rects[i] = {i * 10, 1, i * 10 + 5, 6};
    a.count = 30;
    b.rects[0] = {400, 100, 410, 200};
    b.count = 1;
    MergeDirtyRects(&out, a, b);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.rects[0], (platform::Rect{0, 1, 410, 200}));
}
