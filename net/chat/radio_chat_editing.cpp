// The chat's keys: the hot keys that open a line on a channel, and the editing of the open line
// and of the recipient name.
#include <cctype>
#include <cstring>
#include <string>

#include "app/kernel/game_world.h"
#include "net/chat/chat_channels.h"
#include "net/chat/radio_chat.h"
#include "platform/video/messages.h"
#include "platform/video/window.h"

namespace {

constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kSideChannel2Key = 28;   // Ctrl + backslash
constexpr uint32_t kSideChannel1Key = 124;  // the vertical bar
constexpr uint32_t kPrivateKey = '\\';
constexpr uint32_t kAllPlayersKey = '?';
constexpr uint32_t kOwnSideKey = '/';

}  // namespace

bool CRadioChat::CapsLockOn() const {
    const platform::Window* window = World()->mainWindow;
    return window && window->KeyState(platform::kVkCapital) == 1;
}

void CRadioChat::PostCharacter(uint32_t character) { SendMessage(kGroupInput, kInputChar, character, 0, 0); }

void CRadioChat::Open(int32_t channel) {
    typing_ = true;
    nameEntry_ = channel == chat_channel::kPrivate && recipient_[0] == '\0';
    channel_ = channel;
    colours_[kTypedLine] = ChannelColour(channel);
}

void CRadioChat::OnKey(uint32_t character) {
    if (!typing_) {
        HotKey(character);
        return;
    }
    // The keypad's "/" types as any other; its skip must not outlive it and eat a later hot key.
    if (character == kOwnSideKey) skipSlash_ = false;
    Edit(character);
}

void CRadioChat::HotKey(uint32_t character) {
    using namespace chat_channel;
    const int32_t side = Side();
    const int32_t pair = side == 0 ? 0 : 1;
    int32_t channel = 0;
    switch (character) {
        case kOwnSideKey:
            if (skipSlash_) {
                skipSlash_ = false;
                return;
            }
            // A side without its own channel types on the current one.
            channel = side == 0 || side == 1 ? kOwnSide[side] : channel_;
            break;
        case kAllPlayersKey: Open(AllPlayersChannel(side)); return;
        case kPrivateKey: channel = kPrivate; break;
        case kSideChannel1Key: channel = kSideChannel1[pair]; break;
        case kSideChannel2Key: channel = kSideChannel2[pair]; break;
        default: return;
    }
    // While disabled only the all-players line opens: the other keys ask for it.
    if (disabled_)
        PostCharacter(kAllPlayersKey);
    else
        Open(channel);
}

void CRadioChat::Edit(uint32_t character) {
    char* text = nameEntry_ ? recipient_ : lines_[kTypedLine];
    const size_t limit = nameEntry_ ? kNameChars : kTextChars;
    const size_t length = std::strlen(text);
    if (character == kEnter) {
        Enter();
        return;
    }
    if (character == kBackspace) {
        if (length == 0) return;
        text[nameEntry_ && replaceName_ ? 0 : length - 1] = '\0';
    } else if (character == kPrivateKey && channel_ == chat_channel::kPrivate) {
        nameEntry_ = !nameEntry_;
        if (nameEntry_) replaceName_ = true;
    } else if (character >= 32 && character <= 126) {
        if (CapsLockOn() && std::isalpha(static_cast<int>(character)))
            character ^= 0x20;  // Caps Lock inverts the case of ASCII letters
        if (nameEntry_ && replaceName_) {
            text[0] = static_cast<char>(character);
            text[1] = '\0';
        } else if (length < limit) {
            text[length] = static_cast<char>(character);
            text[length + 1] = '\0';
        }
        replaceName_ = false;
    } else {
        return;
    }
    (channel_ == 0 ? historyChanged_ : typedLineChanged_) = true;
}

void CRadioChat::Enter() {
    char* text = lines_[kTypedLine];
    if (nameEntry_) {
        // An empty name closes the line; a name goes on to its text.
        if (recipient_[0] == '\0') {
            typing_ = false;
            text[0] = '\0';
        }
        nameEntry_ = false;
        return;
    }
    if (text[0] != '\0') {
        Send();
        const std::string line = PlayerName() + ": " + text;
        const Colour c = colours_[kTypedLine];
        AddLine(line.c_str(), c.red, c.green, c.blue);
    }
    text[0] = '\0';
    historyChanged_ = true;
    typing_ = false;
    replaceName_ = false;
}

void CRadioChat::SetDisabled(bool disabled) {
    disabled_ = disabled;
    if (disabled) channel_ = AllPlayersChannel(Side());
}

void CRadioChat::RepostChannelKey() {
    using namespace chat_channel;
    uint32_t key = 0;
    if (typing_) {
        if (channel_ == kPrivate && nameEntry_) key = kPrivateKey;
    } else if (disabled_) {
        key = kAllPlayersKey;
    } else if (channel_ == kOwnSide[0] || channel_ == kOwnSide[1]) {
        key = kOwnSideKey;
    } else if (channel_ == kSideChannel1[0] || channel_ == kSideChannel1[1]) {
        key = kSideChannel1Key;
    } else if (channel_ == kSideChannel2[0] || channel_ == kSideChannel2[1]) {
        key = kSideChannel2Key;
    } else if (channel_ == kPrivate && recipient_[0] != '\0') {
        key = kPrivateKey;
    } else {
        key = kAllPlayersKey;
    }
    if (key) PostCharacter(key);
}
