#pragma once
#include <functional>
#include <string>

namespace platform {

class Window;

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// Called with true just before a box really opens and with false once it has closed.
using MessageBoxOpenHook = std::function<void(bool open)>;

// A modal box over the game window (also over a full-screen one), drawn by the layer itself.
// Return or Space presses the focused button (OK, or Yes at first), Escape or closing the box
// answers OK or No, Tab and the arrows move the focus, Y and N answer a yes/no box, and a click
// presses a button. A stop request (SIGINT, SIGTERM) closes it at once as if its default
// button were pressed. Without a display, or when no box can be made, it answers at once with
// that default and shows nothing; the caller logs the text.
MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& title,
                                MessageBoxButtons buttons, const MessageBoxOpenHook& whileOpen = {});

// The shape of the message reporter's show-box hook: (text, title), OK only.
void ShowReportBox(const char* text, const char* title, const MessageBoxOpenHook& whileOpen);

// The window ShowReportBox puts its box over (null: none).
void SetReportBoxOwner(Window* owner);

// Tests: answer every box with this and record it; an empty function restores the default.
void SetMessageBoxResponder(
    std::function<MessageBoxAnswer(const std::string& text, const std::string& title, MessageBoxButtons buttons)>
        responder);

}  // namespace platform
