// The radio chat in the running program: made by the flight set-up's hook as the mission loading
// makes it for a network game, typed into through the window's keyboard path, its line sent to
// the other players and, online, to the arena session, a received line shown, both read in their
// channels' colours as the cockpit reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/app_services.h"
#include "app/kernel/radio_chat_lines.h"
#include "cockpit/overlay/overlay_object.h"
#include "net/chat/chat_record.h"
#include "net/chat/radio_chat.h"
#include "platform/base/settings.h"
#include "platform/video/messages.h"
#include "program/network_services.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/flown_game.h"

namespace {

constexpr uint32_t kStepMs = 50;
constexpr uint32_t kKeyF3 = 0x72;

struct RecordingPeers : PeerSender {
    bool SendGuaranteed(uint32_t, uint32_t toPlayer, const uint8_t* data, size_t size) override {
        if (size >= 4 && data[0] == kNetChat) chat.emplace_back(data, data + size), destinations.push_back(toPlayer);
        return true;
    }
    std::vector<std::vector<uint8_t>> chat;
    std::vector<uint32_t> destinations;
};

// Stands in for the arena session: it takes the outgoing online lines, which it frees.
class ArenaRecorder : public CProcess {
public:
    explicit ArenaRecorder(Application& app)
        : CProcess(app.World(), app.ExecuteList(), app.PostOffice(), kTypeArenaSession, 0, kGroupNetwork) {}
    int Run() override {
        for (PostedMessage m; GetMessage(m), m.group != 0;)
            if (m.id == kNetOnlineChatOut) lines.emplace_back(WordPtr<platform::MemoryBlock>(m.p3));
        return 1;
    }
    std::vector<std::unique_ptr<platform::MemoryBlock>> lines;
};

class ChatFlight : public FlownGame {
protected:
    void SetUp() override {
        FlownGame::SetUp();
        InstallNetworkServices();
    }
    void TearDown() override {
        if (app && World()) World()->dplayInfo->directPlay = nullptr;
        FlownGame::TearDown();
    }
    // A key as the window gives it: down, its character when it types one, up; a pass for each.
    void Press(uint32_t vk, char typed = 0, bool extended = false) {
        app->Window().FeedKey(true, vk, extended);
        if (typed) app->Window().FeedCharacter(uint8_t(typed));
        app->Window().FeedKey(false, vk, extended);
        ASSERT_NO_FATAL_FAILURE(RunFor(4 * kStepMs, kStepMs));
    }
    void TypeLine(const char* text) {
        for (const char* c = text; *c; ++c) ASSERT_NO_FATAL_FAILURE(Press(platform::kVkA + (*c - 'a'), *c));
        ASSERT_NO_FATAL_FAILURE(Press(platform::kVkReturn));
    }
    static void ExpectColour(RadioChatLines::Colour c, int red, int green, int blue) {
        EXPECT_EQ(c.red, red);
        EXPECT_EQ(c.green, green);
        EXPECT_EQ(c.blue, blue);
    }
};

TEST_F(ChatFlight, ATypedLineGoesToThePeersOrTheArenaAndReceivedLinesShowInTheirColours) {
    ScopedSetting flight(platform::kSettingStartFlight, "test");
    ASSERT_NO_FATAL_FAILURE(Start());
    // The keys are fed as a script feeds them: on a display the desktop's focus and paint
    // events would take some of the passes each key is given.
    app->Window().IgnoreDesktopEvents(true);
    for (int i = 0; i < 5 && !World()->flightRunning; ++i) ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
    ASSERT_EQ(World()->flightRunning, 1u);
    ASSERT_NO_FATAL_FAILURE(RunFor(1000, kStepMs));
    CGameWorld& world = *World();
    std::strcpy(world.playerName, "Tester");
    RecordingPeers peers;
    world.dplayInfo->directPlay = &peers;
    ASSERT_NE(flightSetupHooks.makeRadioChat, nullptr);
    world.radioChat = flightSetupHooks.makeRadioChat(&world, app->ExecuteList(), app->PostOffice());
    ASSERT_NE(world.radioChat, nullptr);
    const RadioChatLines* lines = world.chatLines;
    ASSERT_NE(lines, nullptr);
    auto* overlay = dynamic_cast<COverlayObject*>(world.FindObjectByType(kTypeCockpitOverlay));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NO_FATAL_FAILURE(Press(kKeyF3));
    EXPECT_EQ(overlay->visible, 0u);

    // The keypad's divide key types a "/" that opens nothing; the "/" key opens the side's line.
    ASSERT_NO_FATAL_FAILURE(Press(platform::kVkDivide, '/', true));
    EXPECT_FALSE(lines->Typing());
    ASSERT_NO_FATAL_FAILURE(Press(platform::kVkOem2, '/'));
    ASSERT_TRUE(lines->Typing());
    EXPECT_EQ(lines->Channel(), 10);
    // The chat owns the keyboard: "p" is typed, not the pause; the view goes to the cockpit.
    ASSERT_NO_FATAL_FAILURE(Press('P', 'p'));
    EXPECT_FALSE(app->Input()->State().paused);
    EXPECT_STREQ(lines->InputLine(), "p");
    EXPECT_EQ(overlay->visible, 1u);
    EXPECT_EQ(overlay->currentView, 0);
    ASSERT_NO_FATAL_FAILURE(Press(platform::kVkBack));
    EXPECT_STREQ(lines->InputLine(), "");

    ASSERT_NO_FATAL_FAILURE(TypeLine("hello"));
    EXPECT_FALSE(lines->Typing());
    ASSERT_EQ(peers.chat.size(), 1u);
    ASSERT_EQ(peers.chat[0].size(), chat_record::kSize);
    EXPECT_EQ(peers.destinations[0], 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&peers.chat[0][chat_record::kSenderName]), "Tester");
    EXPECT_STREQ(reinterpret_cast<const char*>(&peers.chat[0][chat_record::kText]), "hello");

    // A line from another player, as the multiplayer process hands it on and keeps it.
    const platform::MemoryBlock received = BuildChatRecord(kNetChat, "Bob", "", 101, "roger");
    SendToPostOffice(kGroupNetwork, kNetChat, 0, 0, PtrWord(&received));
    ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
    ASSERT_EQ(lines->HistoryCount(), 2);
    EXPECT_STREQ(lines->Line(0), "Tester: hello");
    ExpectColour(lines->LineColour(0), 20, 85, 255);
    EXPECT_STREQ(lines->Line(1), "Bob: roger");
    ExpectColour(lines->LineColour(1), 255, 255, 0);

    // Online the same line goes to the arena session instead.
    auto* arena = new ArenaRecorder(*app);
    world.onlineActive = 1;
    ASSERT_NO_FATAL_FAILURE(Press(platform::kVkOem2, '/'));
    ASSERT_NO_FATAL_FAILURE(TypeLine("hello"));
    world.onlineActive = 0;
    EXPECT_EQ(peers.chat.size(), 1u);
    ASSERT_EQ(arena->lines.size(), 1u);
    const platform::MemoryBlock& online = *arena->lines[0];
    ASSERT_EQ(online.size(), chat_record::kSize);
    EXPECT_EQ(online.Word(chat_record::kMessageId), kNetOnlineChatOut);
    EXPECT_STREQ(reinterpret_cast<const char*>(online.data() + chat_record::kText), "hello");
    EXPECT_EQ(lines->HistoryCount(), 3);
}

}  // namespace
