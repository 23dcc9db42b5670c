#pragma once
// A radio chat on the kernel, with a window for the Caps Lock state and a listener on the user
// input and network groups that sees what the chat posts there.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/kernel/execute_list.h"
#include "net/chat/radio_chat.h"
#include "platform/video/messages.h"
#include "platform/video/window.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace chat_test {

// The keypad's divide key going down, written into a key string.
inline constexpr char kDivideKey = '\x01';

struct ChatFixture : ::testing::Test {
    Kernel k;
    platform::Window window;
    CRadioChat* chat = nullptr;
    RecordingProcess* listener = nullptr;

    void SetUp() override {
        k.world.mainWindow = &window;
        std::strcpy(k.world.playerName, "Alexander");
    }
    // Made after the test has chosen the world's side.
    CRadioChat& Make() {
        chat = new CRadioChat(&k.world, &k.executeList, &k.postOffice);
        listener = new RecordingProcess(k, kTypeWorldObject, "listener", nullptr, kGroupInput);
        return *chat;
    }
    // The keys as the joystick process hands them on, then one run of the chat.
    void Type(const std::string& keys) {
        for (char c : keys) {
            if (c == kDivideKey)
                k.postOffice.Deliver(kGroupInput, kInputKeyDown, platform::kVkDivide, 0, 0);
            else
                k.postOffice.Deliver(kGroupInput, kInputChar, uint8_t(c), 0, 0);
        }
        listener->Drain();
        chat->Run();
    }
    // The characters the chat posted on the user-input group since the last Type.
    std::string Posted() {
        std::string out;
        for (const PostedMessage& m : listener->Drain())
            if (m.id == kInputChar) out += char(m.p1);
        return out;
    }
};

}  // namespace chat_test
