/*
 * Checks that MatchTranslationLine compares whole strings with case, while a pattern's backslash
 * and n, or a backslash at its end, takes up exactly one text character, not necessarily a line
 * feed.
 */
#include "app/archive/translation_table.h"

#include <gtest/gtest.h>

TEST(MatchTranslationLine, Cases) {
    struct Case {
        const char* text;
        const char* pattern;
        int match;
    } cases[] = {
        {"abc", "abc", 1},    {"abc", "ab", 0},    {"ab", "abc", 0},   {"Abc", "abc", 0},
        {"a\nb", "a\\nb", 1}, {"a?b", "a\\nb", 1}, {"ab", "ab\\n", 0}, {"abc", "ab\\", 1},
        {"ab", "ab\\", 0},    {"", "", 1},         {"x", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchTranslationLine(c.text, c.pattern), c.match) << c.pattern;
}
