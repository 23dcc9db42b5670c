#pragma once
// What the flight reads of the radio chat while it takes a line from the keyboard. The chat
// implements it and puts itself into the world's `chatKeys` while it exists; without a chat
// the pointer stays null and every key reaches the flight.
class RadioChatKeys {
public:
    // A chat line is being typed: the chat owns the keyboard.
    virtual bool Typing() const = 0;
    // The typed keys edit the recipient of a private message, not the line.
    virtual bool NameEntry() const = 0;

protected:
    ~RadioChatKeys() = default;
};
