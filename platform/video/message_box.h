#pragma once
#include <functional>
#include <string>

namespace platform {

class Window;

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal box over the game window (also over a full-screen one). Without a display it writes
// the text to the log and answers with the headless answer: Ok, or Yes for a yes/no box,
// unless a test set another.
MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& title,
                                MessageBoxButtons buttons);

// The shape of the message reporter's show-box hook: (text, title), OK only.
void ShowReportBox(const char* text, const char* title);

// The window ShowReportBox puts its box over (null: none).
void SetReportBoxOwner(Window* owner);

// Tests: answer every box with this and record it; an empty function restores the default.
void SetMessageBoxResponder(std::function<MessageBoxAnswer(const std::string& text, const std::string& title,
                                                          MessageBoxButtons buttons)> responder);

}  // namespace platform
