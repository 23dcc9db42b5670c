// The rectangle operations that the display layer and the 3-D device share.
#include <gtest/gtest.h>

#include "platform/base/geometry.h"

namespace {

using platform::Rect;

TEST(Geometry, IntersectUnionAndContainsOfEdgeCases) {
    struct Case {
        Rect a, b, common, bounds;
        bool aHoldsB;
    } cases[] = {
        {{0, 0, 10, 10}, {2, 3, 5, 7}, {2, 3, 5, 7}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, false},
        // Touching edges share nothing: right and bottom are exclusive.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}, false},
        // An empty rectangle adds nothing to the bounds and is held by none.
        {{0, 0, 10, 10}, {4, 4, 4, 8}, {}, {0, 0, 10, 10}, false},
        {{3, 3, 3, 3}, {1, 2, 5, 6}, {}, {1, 2, 5, 6}, false},
        {{-5, -5, 5, 5}, {-5, -5, 5, 5}, {-5, -5, 5, 5}, {-5, -5, 5, 5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Intersect(c.a, c.b), c.common) << c.b.left;
        EXPECT_EQ(Intersect(c.b, c.a), c.common) << c.b.left;
        EXPECT_EQ(Union(c.a, c.b), c.bounds) << c.b.left;
        EXPECT_EQ(Contains(c.a, c.b), c.aHoldsB) << c.b.left;
    }
    EXPECT_TRUE(Rect{}.Empty());
    EXPECT_EQ((Rect{2, 3, 7, 11}.Width()), 5);
    EXPECT_EQ((Rect{2, 3, 7, 11}.Height()), 8);
}

}  // namespace
