/*
 * Runs the name prompt with scripted answers in place of a person. Ask installs a responder that
 * types and presses OK, then calls AskPlayerName; the tests compare its result, the names left in
 * the world and the box texts gathered in shown. The responder and the user name override live
 * outside the fixture, so TearDown resets both.
 */
#include "frontend/handlers/name_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/kernel/game_world.h"
#include "platform/base/user_name.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"

namespace {

class NameDialog : public ::testing::Test {
protected:
    void SetUp() override { RegisterNameDialog(); }
    void TearDown() override {
        platform::SetDialogResponder({});
        platform::OverrideSystemUserName("");
    }
    // Answers the dialog: what is typed, then OK pressed up to `okPresses` times.
    int32_t Ask(const std::string& typed, int okPresses, bool cancel = false) {
        // Captures by copy, since the responder stays installed after Ask has returned.
        platform::SetDialogResponder([=, this](platform::Dialog& d) {
            d.Type(kNameEdit, typed);
            for (int i = 0; i < okPresses && !d.Ended(); ++i) {
                d.Click(platform::kIdOk);
                shown.push_back(d.Text(kNameEdit));
            }
            if (cancel && !d.Ended()) d.Click(platform::kIdCancel);
        });
        return AskPlayerName(&world);
    }
    CGameWorld world;
    std::vector<std::string> shown;  // the edit box after each OK
};

}  // namespace

TEST_F(NameDialog, ANameOfOneToSixCharactersIsTaken) {
    platform::OverrideSystemUserName("pilot");
    EXPECT_EQ(Ask("Kyle", 1), 1);
    EXPECT_STREQ(world.playerName, "Kyle");
    EXPECT_STREQ(world.systemUserName, "pilot");
}

TEST_F(NameDialog, AnEmptyBoxTakesTheUserNameAndALongNameIsCutBeforeTheNextOk) {
    platform::OverrideSystemUserName("pilot");
    EXPECT_EQ(Ask("", 2), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "pilot");
    EXPECT_STREQ(world.playerName, "pilot");

    // Ask appends to shown, so without this shown[0] would still be "pilot".
    shown.clear();
    EXPECT_EQ(Ask("Maveric", 2), 1);
    EXPECT_EQ(shown[0], "Maveri");
    EXPECT_STREQ(world.playerName, "Maveri");
}

TEST_F(NameDialog, AUserNameOfTenCharactersIsUnknownAndCancelGivesNothing) {
    platform::OverrideSystemUserName("tencharsxx");
    // The first OK puts "unknown" in the box and leaves the dialog open, so it is the cancel that
    // yields 0.
    EXPECT_EQ(Ask("", 1, true), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "unknown");
    EXPECT_STREQ(world.systemUserName, "unknown");
}
