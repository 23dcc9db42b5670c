// The session dialogs' resources: 125 the provider, 124 the local network, 122 the session's
// name, 123 the sessions over a cable or a modem, 136 call or answer, and the number to call.
#include "net/dplay/dplay_dialogs.h"

#include <utility>

#include "net/dplay/dplay_session.h"
#include "platform/dialog/dialog_messages.h"
#include "platform/dialog/dialog_template.h"

namespace {

using platform::ControlKind;
using platform::kStyleDefault;
using platform::kStyleTabStop;

// Fills in only the id, title, size and controls; other fields of the template keep their
// defaults. The controls are taken by value and moved, so their order is the caller's.
platform::DialogTemplate Template(int32_t id, const char* title, platform::Size size,
                                  std::vector<platform::ControlTemplate> controls) {
    platform::DialogTemplate t;
    t.id = id;
    t.title = title;
    t.size = size;
    t.controls = std::move(controls);
    return t;
}

// Rectangles here are left, top, right and bottom: {40, 44, 95, 58} is a button 55 wide and 14
// high. The tab stop is always set, and `styles` adds to it, as for the default button.
platform::ControlTemplate Button(int32_t id, const char* text, platform::Rect rect, uint32_t styles = 0) {
    return {ControlKind::PushButton, id, text, rect, kStyleTabStop | styles};
}

// Labels share the id -1, since no code needs to find them, and take no tab stop.
platform::ControlTemplate Label(const char* text, platform::Rect rect) { return {ControlKind::Static, -1, text, rect}; }

// The list starts empty; its column and rows are added when the dialog opens, as FillProviders
// does.
platform::ControlTemplate List(int32_t id, platform::Rect rect) { return {ControlKind::ListView, id, "", rect, kStyleTabStop}; }

// A text field with OK and Cancel below it.
platform::DialogTemplate EditDialog(int32_t id, const char* title, const char* label, int32_t edit, int32_t limit) {
    // `limit` goes to the edit control as its text limit: 80 for a session name, 40 for a phone
    // number.
    return Template(id, title, {200, 66},
                    {Label(label, {7, 7, 193, 17}),
                     {ControlKind::Edit, edit, "", {7, 21, 193, 33}, kStyleTabStop, limit},
                     Button(platform::kIdOk, "OK", {40, 44, 95, 58}, kStyleDefault),
                     Button(platform::kIdCancel, "Отмена", {105, 44, 160, 58})});
}

}  // namespace

// Must run before a dialog is opened by one of these ids. DPlayStartConnection calls it on every
// start, ahead of its provider dialog.
void DPlayRegisterDialogs() {
    using platform::RegisterDialogTemplate;
    // A margin of 7 units runs round the content: in a width of 186 the list ends at 179, and in a
    // height of 112 the buttons end at 105.
    RegisterDialogTemplate(Template(kDPlayProviderDialog, "Выбор провайдера", {186, 112},
                                    {Label("Выберите тип соединения", {7, 5, 179, 15}),
                                     List(kDPlayProviderList, {7, 18, 179, 84}),
                                     Button(platform::kIdOk, "OK", {60, 91, 115, 105}, kStyleDefault),
                                     Button(platform::kIdCancel, "Отмена", {124, 91, 179, 105})}));
    // There is no OK and no default button: joining and serving are separate answers with ids of
    // their own, and only Cancel uses a common id.
    RegisterDialogTemplate(Template(kDPlayLanDialog, "Локальная Сеть", {220, 140},
                                    {Label("Выберите сессию и Вашу роль в соединении", {7, 5, 213, 15}),
                                     List(kDPlayLanSessionList, {7, 18, 213, 112}),
                                     Button(kDPlayJoinButton, "Присоединиться", {7, 119, 77, 133}),
                                     Button(kDPlayServerButton, "Сервер", {85, 119, 145, 133}),
                                     Button(platform::kIdCancel, "Отмена", {153, 119, 213, 133})}));
    RegisterDialogTemplate(
        EditDialog(kDPlaySessionNameDialog, "Имя сессии", "Введите описание сессии", kDPlaySessionNameEdit, 80));
    // Here OK is the single action on the chosen session, so it has the common id and is the
    // default.
    RegisterDialogTemplate(Template(kDPlayModemDialog, "Подключение по модему или СОМ-порту", {200, 120},
                                    {Label("Выберите сессию ", {7, 5, 193, 15}),
                                     List(kDPlayModemSessionList, {7, 18, 193, 92}),
                                     Button(platform::kIdOk, "OK", {74, 99, 129, 113}, kStyleDefault),
                                     Button(platform::kIdCancel, "Отмена", {138, 99, 193, 113})}));
    // The two answers have their own ids, and there is no Cancel button. They are centred: 50
    // units are free on the left, and 230 - 180 = 50 on the right.
    RegisterDialogTemplate(Template(kDPlayRoleDialog, "Соединение по модему", {230, 52},
                                    {Label("Вы хотите звонить или принять телефонный звонок?", {7, 7, 223, 17}),
                                     Button(kDPlayCallButton, "Звонить", {50, 28, 110, 42}, kStyleDefault),
                                     Button(kDPlayAnswerButton, "Принять", {120, 28, 180, 42})}));
    // AskNumber runs this one, fills the field with the present number and reads it back on OK.
    RegisterDialogTemplate(
        EditDialog(kDPlayNumberDialog, "Номер телефона", "Введите номер, по которому звонить", kDPlayNumberEdit, 40));
}
