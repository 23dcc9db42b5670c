#include "platform/video/message_box.h"

#include <SDL.h>

#include "platform/base/log.h"
#include "platform/video/window.h"

namespace platform {
namespace {

std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)>& Responder() {
    static std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)> responder;
    return responder;
}

Window*& ReportOwner() {
    static Window* owner = nullptr;
    return owner;
}

MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Yes;
}

}  // namespace

void SetMessageBoxResponder(std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)> responder) {
    Responder() = std::move(responder);
}

void SetReportBoxOwner(Window* owner) { ReportOwner() = owner; }

MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) {
    if (Responder()) return Responder()(text, title, buttons);
    if (!owner || !owner->HasDisplay()) {
        LogLine("[%s] %s", title.c_str(), text.c_str());
        return DefaultAnswer(buttons);
    }
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    const SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
                                              {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"}};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = static_cast<SDL_Window*>(owner->NativeHandle());
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = buttons == MessageBoxButtons::Ok ? 1 : 2;
    data.buttons = buttons == MessageBoxButtons::Ok ? ok : yesNo;
    // A full-screen window would cover the box: let it drop below while the box is open.
    const bool full = owner->Fullscreen();
    if (full) owner->SetTopmost(false);
    int pressed = -1;
    const int result = SDL_ShowMessageBox(&data, &pressed);
    if (full) owner->SetTopmost(true);
    owner->DiscardInput();
    if (result != 0) {
        LogLine("[%s] %s", title.c_str(), text.c_str());
        return DefaultAnswer(buttons);
    }
    if (buttons == MessageBoxButtons::Ok) return MessageBoxAnswer::Ok;
    return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

void ShowReportBox(const char* text, const char* title) {
    ShowMessageBox(ReportOwner(), text ? text : "", title ? title : "", MessageBoxButtons::Ok);
}

}  // namespace platform
