#pragma once
// What the cockpit panel reads of the radio chat to show its lines. The chat implements it and
// puts itself into the world's `chatLines` while it exists; without a chat the pointer stays
// null and the panel shows no chat.
#include <cstdint>

class RadioChatLines {
public:
    static constexpr int32_t kLines = 25;
    struct Colour {
        int red = 0, green = 0, blue = 0;
    };

    virtual int32_t Channel() const = 0;
    // Set for one run of the chat: the history (drawn with the typed line's cursor) changed, or
    // the typed line or the recipient name did.
    virtual bool TextChanged() const = 0;
    virtual bool NameChanged() const = 0;
    // Line `i` (0 to kLines - 1) of the history, code page 1251, and its colour.
    virtual const char* Line(int32_t i) const = 0;
    virtual Colour LineColour(int32_t i) const = 0;
    virtual int32_t HistoryCount() const = 0;
    virtual const char* Addressee() const = 0;
    // The line being typed, code page 1251, and its colour.
    virtual const char* InputLine() const = 0;
    virtual Colour InputColour() const = 0;
    virtual bool Typing() const = 0;
    virtual bool NameEntry() const = 0;
    // The typing cursor shows in this phase.
    virtual bool CursorOn() const = 0;

protected:
    ~RadioChatLines() = default;
};
