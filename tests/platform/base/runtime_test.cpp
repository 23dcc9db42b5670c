#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/base/runtime.h"

namespace {

TEST(StrICmp, ClassicOrder) {
    EXPECT_EQ(platform::StrICmp("Missions", "MISSIONS"), 0);
    EXPECT_LT(platform::StrICmp("abc", "abd"), 0);
    EXPECT_LT(platform::StrICmp("ab", "abc"), 0);
    // Letters compare as lower case, so '_' (0x5F) sorts before 'a' but after 'Z' would not.
    EXPECT_LT(platform::StrICmp("A_", "Aa"), 0);
    EXPECT_GT(platform::StrICmp("\xE0", "a"), 0);  // unsigned bytes
}

TEST(Format, Conversions) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {platform::FormatString("%d|%i|%u", -42, 7, 4000000000u), "-42|7|4000000000"},
        {platform::FormatString("%x|%X|%08X", 255u, 255u, 0xBEEFu), "ff|FF|0000BEEF"},
        {platform::FormatString("[%5d][%-5d][%05d][%+d][% d]", 42, 42, -42, 42, 42), "[   42][42   ][-0042][+42][ 42]"},
        {platform::FormatString("%s-%c-%%-%-4s|", "ab", 'Z', "x"), "ab-Z-%-x   |"},
        {platform::FormatString("%ld %lu", -5L, 6UL), "-5 6"},
        {platform::FormatString("%d", INT_MIN), "-2147483648"},

    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, BoundedAndUnknownConversionsCopied) {
    char small[6];
    EXPECT_EQ(platform::Format(small, sizeof small, "%s", "abcdefgh"), 5);
    EXPECT_STREQ(small, "abcde");
    char buf[32];
    // Floats are not part of the subset: the conversion is copied, no argument consumed.
    const char* formats[] = {"%f and %d", "%s"};
    platform::Format(buf, sizeof buf, formats[0], 3);
    EXPECT_STREQ(buf, "%f and 3");
    const char* nothing = nullptr;
    platform::Format(buf, sizeof buf, formats[1], nothing);
    EXPECT_STREQ(buf, "(null)");
}

// A width of more digits than an int holds once overflowed while it was read (undefined, and
// 253 blanks in a Release build); it is clamped to 1024 as it is read.
TEST(Format, WidthsOfTenElevenAndTwentyDigitsAreClamped) {
    const char* formats[] = {"%9999999999s|", "%99999999999s|", "%-99999999999999999999d|", "%09999999999d|"};
    const std::string blanks(1023, ' '), zeros(1023, '0');
    const std::string want[] = {blanks + "x|", blanks + "x|", "7" + blanks + "|", zeros + "7|"};
    std::vector<char> out(2048);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(formats[i]);
        const int n = i < 2 ? platform::Format(out.data(), out.size(), formats[i], "x")
                            : platform::Format(out.data(), out.size(), formats[i], 7);
        EXPECT_EQ(n, 1025);
        EXPECT_EQ(std::string(out.data()), want[i]);
    }
}

TEST(Rand, ClassicSequence) {
    platform::SRand(1);
    EXPECT_EQ(platform::Rand(), 41);
    EXPECT_EQ(platform::Rand(), 18467);
    EXPECT_EQ(platform::Rand(), 6334);
    platform::SRand(1);
    EXPECT_EQ(platform::Rand(), 41);
}

}  // namespace
