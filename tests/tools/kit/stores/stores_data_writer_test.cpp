// The store tables' writer: the token counts of both members, the refusals, and the kit's source.
#include "tools/kit/stores/stores_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The tokens as the game's stream splits them: at tabs, carriage returns and line feeds.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string token;
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            if (!token.empty()) out.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) out.push_back(token);
    return out;
}

TEST(StoresDataWriter, WritesThirtySevenAndOneHundredAndThirteenTokens) {
    KitStoresData d;
    d.kinds[3] = {"Light cannon", 0.15f, 1.4f};
    d.types[6] = {"Gun pod with blanks", 0.0f, 200, 1, 0.12f, 2600.0f, 380.0f};
    std::string intText, extText, error;
    ASSERT_TRUE(BuildIntStoreText(d, intText, error)) << error;
    ASSERT_TRUE(BuildExtStoreText(d, extText, error)) << error;
    const std::vector<std::string> in = Tokens(intText), ext = Tokens(extText);
    ASSERT_EQ(in.size(), 37u);
    ASSERT_EQ(ext.size(), 113u);
    // Kind 3: after the title and three rows of six, its label, name, a label and the value.
    EXPECT_EQ(in[1 + 3 * 6 + 1], "Light cannon");
    EXPECT_EQ(in[1 + 3 * 6 + 3], "0.150000006");
    EXPECT_EQ(in[1 + 3 * 6 + 5], "1.39999998");
    // Type 6: its name, then the rounds after the fuel pair and a label.
    EXPECT_EQ(ext[1 + 6 * 14 + 1], "Gun pod with blanks");
    EXPECT_EQ(ext[1 + 6 * 14 + 5], "200");
    EXPECT_EQ(ext[1 + 6 * 14 + 13], "380");
}

TEST(StoresDataWriter, RefusesValuesAndNamesTheGameCouldNotReadBack) {
    std::string text, error;
    KitStoresData d;
    d.types[2].launchSpeed = std::nanf("");
    EXPECT_FALSE(BuildExtStoreText(d, text, error));
    EXPECT_NE(error.find("Launch speed"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
    d = KitStoresData();
    d.types[4].rounds = -1;
    EXPECT_FALSE(BuildExtStoreText(d, text, error));
    d = KitStoresData();
    d.kinds[1].name = "two\tnames";
    EXPECT_FALSE(BuildIntStoreText(d, text, error));
    EXPECT_NE(error.find("one token"), std::string::npos) << error;
}

TEST(StoresDataWriter, TheSourceGivesKindsAndTypesByRowWithTheirNames) {
    KitStoresData d;
    std::string error;
    ASSERT_TRUE(
        ParseStoresSource("# tables\nkind 1 0.08 0.7 Light gun\n\n"
                          "store 2 0 300 1 0.1 2800 420 Gun pod # under the wings\n",
                          d, error))
        << error;
    EXPECT_EQ(d.kinds[1].name, "Light gun");
    EXPECT_FLOAT_EQ(d.kinds[1].fuelCost, 0.7f);
    EXPECT_EQ(d.types[2].name, "Gun pod");
    EXPECT_EQ(d.types[2].rounds, 300);
    EXPECT_FLOAT_EQ(d.types[2].launchSpeed, 2800.0f);
    EXPECT_EQ(d.types[3].name, "None");
    for (const char* bad : {"kind 6 1 1 X\n", "store 8 0 0 0 0 0 0 X\n", "kind 1 1 1 A\nkind 1 1 1 B\n", "kind 1 0.1\n",
                            "store 1 0 0 0 0 0 0\n", "pylon 1\n"}) {
        EXPECT_FALSE(ParseStoresSource(bad, d, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

}  // namespace
