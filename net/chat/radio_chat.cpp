/*
 * Turns posted input and network messages into chat lines, and typed lines into outgoing records.
 * Each Run clears the change flags, drains the message queue, then moves the cursor's blink on.
 * Characters go to OnKey, which opens or edits the typed line. Records go to Receive, which
 * filters the peer ones and hands the text and its channel's colour to AddLine. Send takes the
 * other direction: it packs the typed line for the arena session when online, otherwise for the
 * peer session. History and typed line share the same two arrays, the typed line in the slot after
 * the history.
 */
#include "net/chat/radio_chat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "net/chat/chat_channels.h"
#include "net/chat/chat_record.h"
#include "platform/base/runtime.h"
#include "platform/video/messages.h"

namespace {

// Copies `text` into a line of the history, cut to the line's length.
void SetLine(char (&line)[CRadioChat::kLineChars + 1], const char* text) {
    // A text of 60 bytes keeps its first 48; the array has 49, so the terminator fits.
    const size_t n = std::min(std::strlen(text), size_t(CRadioChat::kLineChars));
    std::memcpy(line, text, n);
    line[n] = '\0';
}

}  // namespace

CRadioChat::CRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeRadioChat, 0, kGroupNetwork | kGroupInput) {
    channel_ = AllPlayersChannel(Side());
    // Green is only the starting value: AddLine sets a slot's colour along with its text, and Open
    // sets the typed line's.
    std::fill(std::begin(colours_), std::end(colours_), Colour{0, 255, 0});
    world->chatKeys = this;
    world->chatLines = this;
}

CRadioChat::~CRadioChat() {
    CGameWorld* world = World();
    // Each pointer is cleared only while it still names this object, so another chat that has
    // taken its place stays registered.
    if (world->radioChat == this) world->radioChat = nullptr;
    if (world->chatKeys == this) world->chatKeys = nullptr;
    if (world->chatLines == this) world->chatLines = nullptr;
}

CRadioChat* MakeRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new CRadioChat(world, executeList, postOffice);
}

int CRadioChat::Run() {
    // Cleared before the messages are read, so what this pass changes can still be seen after Run
    // returns, until the next Run.
    typedLineChanged_ = historyChanged_ = false;
    ReadMessages();
    if (typing_ && ExecuteList()->halfSecondFlag) {
        blink_ = !blink_;
        // The typed line is drawn with the history, the recipient name on its own.
        (nameEntry_ ? typedLineChanged_ : historyChanged_) = true;
    }
    return 1;
}

void CRadioChat::ReadMessages() {
    // The comma fetches before the test, and a message of group 0 ends the loop. Messages that
    // match no branch are dropped.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group == kGroupInput && m.id == kInputChar) {
            OnKey(static_cast<uint32_t>(m.p1));
        } else if (m.group == kGroupInput && m.id == kInputKeyDown && m.p1 == platform::kVkDivide) {
            // The keypad's divide key also types a "/", which must not open the line.
            skipSlash_ = true;
        } else if (m.group == kGroupNetwork && m.id == kNetChat) {
            Receive(WordPtr<const platform::MemoryBlock>(m.p3));  // the multiplayer process keeps it
        } else if (m.group == kGroupNetwork && m.id == kNetOnlineChatIn) {
            // Unlike the peer record above, this block belongs to the receiver: the pointer frees
            // it even when Receive ignores the record.
            const std::unique_ptr<platform::MemoryBlock> record(WordPtr<platform::MemoryBlock>(m.p3));
            Receive(record.get());
        }
    }
}

// The range takes in the typed line at index 24. An index outside it gives an empty string, never
// null.
const char* CRadioChat::Line(int32_t i) const { return i >= 0 && i < kLines ? lines_[i] : ""; }

RadioChatLines::Colour CRadioChat::LineColour(int32_t i) const { return i >= 0 && i < kLines ? colours_[i] : Colour{}; }

int32_t CRadioChat::Side() const { return World()->netChoice.onlineSide; }

std::string CRadioChat::PlayerName() const {
    const char* name = World()->playerName;
    // strnlen stops at the array's size, so a name that fills it without a terminator is still
    // read within bounds.
    return std::string(name, strnlen(name, sizeof World()->playerName));
}

void CRadioChat::AddLine(const char* text, int red, int green, int blue) {
    if (!text || !*text) return;
    historyChanged_ = true;
    if (lineCount_ == kHistoryLines) {
        std::memmove(lines_[0], lines_[1], sizeof lines_[0] * (kHistoryLines - 1));
        std::copy(colours_ + 1, colours_ + kHistoryLines, colours_);
        --lineCount_;
    }
    // The cut can show: Enter adds the full player name, so a 10-character name, the colon and
    // space, and 40 typed characters make 52, of which 48 stay.
    SetLine(lines_[lineCount_], text);
    colours_[lineCount_] = Colour{red, green, blue};
    ++lineCount_;
}

// Tells whether a peer record is meant for this player. A private record with another recipient is
// not refused at once but goes on to the channel tests.
bool CRadioChat::AcceptsPeerRecord(int32_t channel, const char* recipient) const {
    using namespace chat_channel;
    if (channel == kPrivate) {
        // Compared with the name as the others see it: records carry six characters of it.
        const std::string own = PlayerName().substr(0, kNameChars);
        if (platform::StrICmp(recipient, own.c_str()) == 0) return true;
    }
    const int32_t side = Side();
    // The side indexes two-element tables below, so other values must stop here; such a player
    // gets only private records sent to his name.
    if (side != 0 && side != 1) return false;
    if (channel == kOwnSide[side] || channel == kAllPlayers[0] || channel == kAllPlayers[1]) return true;
    // The two side channels are heard only while the player's own channel is the same one; the
    // own-side and all-players channels are heard on any.
    return (channel == kSideChannel1[side] || channel == kSideChannel2[side]) && channel == channel_;
}

void CRadioChat::Receive(const platform::MemoryBlock* block) {
    ChatRecord record;
    if (!ReadChatRecord(block, record)) return;
    std::string line;
    // Online the server chose the recipients and the text already names its sender.
    if (World()->onlineActive) {
        line = record.text;
    } else {
        if (!AcceptsPeerRecord(record.channel, record.recipientName.c_str())) return;
        line = record.senderName + ": " + record.text;
    }
    const Colour c = ChannelColour(record.channel);
    AddLine(line.c_str(), c.red, c.green, c.blue);
}

// Leaves the typed line as it is: Enter calls this first, then puts the line into the history and
// clears it. With no text or no connection nothing is sent.
void CRadioChat::Send() {
    const char* text = lines_[kTypedLine];
    CGameWorld* world = World();
    const bool online = world->onlineActive != 0;
    const bool peers = world->dplayInfo && world->dplayInfo->directPlay;
    if (!*text || (!online && !peers)) return;
    // Only the arena session frees an outgoing online record: without one it is never made.
    if (online && !world->FindObjectByType(kTypeArenaSession)) return;
    const std::string name = PlayerName().substr(0, kNameChars);
    // A recipient kept from an earlier private line must not travel on other channels, so it is
    // sent as empty there.
    const std::string recipient = channel_ == chat_channel::kPrivate ? recipient_ : "";
    platform::MemoryBlock record =
        BuildChatRecord(online ? kNetOnlineChatOut : kNetChat, name, recipient, channel_, text);
    // Online wins when both connections exist. Either way the record's ownership passes on with
    // the call.
    if (online)
        DeliverRecord(*PostOffice(), kGroupNetwork, kNetOnlineChatOut, chat_record::kSize, 0,
                      std::make_unique<platform::MemoryBlock>(std::move(record)));
    else
        NetSend(kGroupNetwork, kNetChat, chat_record::kSize, 0, std::move(record));
}
