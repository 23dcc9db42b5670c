#pragma once
// The radio chat of network games: a one-line editor for the player's message, a channel chosen
// by a hot key, and a history of the last 24 lines in their channels' colours. It draws nothing:
// the cockpit and the menus read it through `RadioChatLines`, the flight's keys through
// `RadioChatKeys`. A line goes to the other players as a peer-session record, or in an online
// arena to the arena session, which hands incoming lines back as records.
//
// Text is held in code page 1251 bytes as the records carry it.
#include <cstdint>
#include <string>

#include "app/kernel/process.h"
#include "app/kernel/radio_chat_keys.h"
#include "app/kernel/radio_chat_lines.h"

namespace platform {
class MemoryBlock;
}

class CRadioChat : public CProcess, public RadioChatKeys, public RadioChatLines {
public:
    static constexpr int32_t kHistoryLines = 24;
    static constexpr int32_t kTypedLine = 24;  // the last of the 25 lines
    static constexpr int32_t kLineChars = 48;
    static constexpr int32_t kTextChars = 40;  // the typed text
    static constexpr int32_t kNameChars = 6;   // the recipient name

    // Puts itself into the world's `chatKeys` and `chatLines`; whoever makes it stores it as the
    // world's `radioChat`.
    CRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    // Takes itself out of the world's chat pointers.
    ~CRadioChat() override;

    int Run() override;

    void OnKey(uint32_t character);
    // A received record; no record or a short one is ignored.
    void Receive(const platform::MemoryBlock* record);
    void AddLine(const char* text, int red, int green, int blue);
    void Send();
    void SetDisabled(bool disabled);
    // Posts the current channel's hot key, so that the chat opens again on that channel.
    void RepostChannelKey();

    // RadioChatKeys and RadioChatLines.
    bool Typing() const override { return typing_; }
    bool NameEntry() const override { return nameEntry_; }
    int32_t Channel() const override { return channel_; }
    bool TextChanged() const override { return historyChanged_; }
    bool NameChanged() const override { return typedLineChanged_; }
    const char* Line(int32_t i) const override;
    Colour LineColour(int32_t i) const override;
    int32_t HistoryCount() const override { return lineCount_; }
    const char* Addressee() const override { return recipient_; }
    const char* InputLine() const override { return lines_[kTypedLine]; }
    Colour InputColour() const override { return colours_[kTypedLine]; }
    bool CursorOn() const override { return blink_; }

private:
    void ReadMessages();
    void HotKey(uint32_t character);
    void Edit(uint32_t character);
    void Enter();
    void Open(int32_t channel);
    void PostCharacter(uint32_t character);
    bool AcceptsPeerRecord(int32_t channel, const char* recipient) const;
    int32_t Side() const;
    std::string PlayerName() const;
    bool CapsLockOn() const;

    char recipient_[kNameChars + 1] = {};
    char lines_[kLines][kLineChars + 1] = {};
    Colour colours_[kLines];
    bool typing_ = false;
    bool disabled_ = false;
    int32_t channel_ = 0;
    bool nameEntry_ = false;
    int32_t lineCount_ = 0;
    bool replaceName_ = false;
    bool typedLineChanged_ = false;
    bool historyChanged_ = false;
    bool blink_ = false;
    bool skipSlash_ = false;
};

// The flight set-up's maker of the chat of network games.
CRadioChat* MakeRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
