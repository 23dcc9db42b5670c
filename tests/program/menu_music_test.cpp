// The game started in its menus: the intro video plays alone, and the menu music starts once it
// has ended, as the recording of the mix hears it.
#include <gtest/gtest.h>

#include "app/kernel/address_book.h"
#include "frontend/menu/front_end.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/recorded_game.h"

namespace {

class MenuMusic : public RecordedGame {
protected:
    void TearDown() override {
        RecordedGame::TearDown();
        SetMenuProcessFactory(nullptr);
        SetMouseCursorFactory(nullptr);
    }
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedSetting noFlight{platform::kSettingStartFlight, ""};
};

}  // namespace

TEST_F(MenuMusic, StartsOnceTheIntroHasEnded) {
    InstallFrontEnd();
    ASSERT_NO_FATAL_FAILURE(Start());
    auto& sound = *new Listener(*app, kGroupSound);  // the world deletes it
    bool introSeen = false;
    uint32_t introEndMs = 0, musicMs = 0;
    int earlyPosts = 0;
    for (int pass = 0; pass < 400 && World()->currentPage != 4; ++pass) {
        ASSERT_NO_FATAL_FAILURE(Pass(20));
        const bool playing = World()->FindObjectByType(kTypeVideoControl) != nullptr;
        introSeen |= playing;
        if (introSeen && !playing && !introEndMs) introEndMs = Now();
        for (const PostedMessage& m : sound.Drain()) {
            if (m.id != kSoundMenuMusic) continue;
            if (!introEndMs) ++earlyPosts;
            if (!musicMs) musicMs = Now();
        }
    }
    ASSERT_EQ(World()->currentPage, 4u);
    ASSERT_TRUE(introSeen);
    EXPECT_EQ(earlyPosts, 0) << "no music over the intro";
    ASSERT_GT(musicMs, 0u);
    RunFor(1500, 20);
    const std::vector<int16_t> mix = StopAndRecord();
    EXPECT_GT(Rms(mix, musicMs + 100, musicMs + 1100), 100.0) << "the music is heard";
}
