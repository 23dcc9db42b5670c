// The resources of the settings dialog: the frame (138) and its two tab pages (139, 140), in
// dialog units of their font. A page fills the tab control's display area of 600 x 340 pixels.
#include <utility>

#include "frontend/setup/settings_controls.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/dialog/dialog_messages.h"
#include "platform/dialog/dialog_template.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Rect;
using namespace setup_controls;

// Tab reaches a control through the stop style; arrow keys move inside a group, as in Windows
// dialogs.
constexpr uint32_t kStop = platform::kStyleTabStop;
// A group runs from a control with the group style up to the next control that has it. Controls
// given kFirst therefore stand alone unless followed by ones without the style.
constexpr uint32_t kFirst = platform::kStyleGroup | platform::kStyleTabStop;

ControlTemplate Text(const char* text, Rect at) { return {ControlKind::Static, kNoId, text, at}; }
// The box is only a frame drawn around its neighbours, not their parent: the controls inside it
// give page coordinates too. Its group style also closes the radio group listed before it.
ControlTemplate Group(const char* text, Rect at) {
    return {ControlKind::GroupBox, kNoId, text, at, platform::kStyleGroup};
}
ControlTemplate Check(int32_t id, const char* text, Rect at) { return {ControlKind::CheckBox, id, text, at, kFirst}; }
// Only the first button of a set takes kFirst. The others get style 0 and so stay in its group:
// kFilterNone opens the filter set, three buttons follow, and the next group box ends it. A second
// `true` would split the set into two independent choices.
ControlTemplate Radio(int32_t id, const char* text, Rect at, bool first) {
    return {ControlKind::RadioButton, id, text, at, first ? kFirst : 0};
}
// `ticks` is a distance in units of the range, not a number of marks: 500 over -5000 to 0 divides
// the slider into ten parts.
ControlTemplate Slider(int32_t id, Rect at, int32_t lo, int32_t hi, int32_t ticks) {
    return {ControlKind::Trackbar, id, "", at, kFirst, 0, lo, hi, ticks};
}

// The three buttons are 50 units wide with gaps of 6, and the last ends at 412, 8 short of the
// frame's width of 420.
platform::DialogTemplate Frame() {
    platform::DialogTemplate t{kSetupDialog, "Настройки", {420, 300}, "MS Sans Serif", 8, {}};
    t.controls = {
        Text("Настройки игры", {8, 6, 160, 16}),
        {ControlKind::PushButton, platform::kIdOk, "OK", {250, 4, 300, 16}, kFirst | platform::kStyleDefault},
        {ControlKind::PushButton, platform::kIdCancel, "Отмена", {306, 4, 356, 16}, kFirst},
        {ControlKind::PushButton, kSetupJoystick, "Джойстик", {362, 4, 412, 16}, kFirst},
    };
    return t;
}

platform::DialogTemplate GraphicsPage() {
    platform::DialogTemplate t{kGraphicsPage, "", {400, 200}, "MS Sans Serif", 8, {}};
    // List order matters: it decides which radio buttons belong together, so a control with kFirst
    // must not be put between the filter buttons.
    t.controls = {
        Group("Настройки графики", {4, 2, 396, 198}),
        Check(kSkyTextures, "Текстуры неба", {12, 14, 140, 26}),
        Check(kFog, "Туман", {12, 28, 140, 40}),
        Check(kGouraud, "Затенение Гуро", {12, 42, 140, 54}),
        Check(kZBuffer, "Z-Буфер", {12, 56, 140, 68}),
        Check(kAlphaBlending, "Альфа-блендинг", {12, 70, 140, 82}),
        Check(kClouds, "Облака", {12, 84, 140, 96}),
        Group("Фильтр текстур", {12, 102, 140, 190}),
        Radio(kFilterNone, "Нет", {20, 114, 134, 126}, true),
        Radio(kFilterBilinear, "Билинейн.", {20, 132, 134, 144}, false),
        Radio(kFilterMipMap, "Билин. Мип-мэп", {20, 150, 134, 162}, false),
        Radio(kFilterTrilinear, "Трилин. Мип-мэп", {20, 168, 134, 180}, false),
        Group("Качество текстур моделей", {152, 10, 388, 46}),
        Slider(kModelQuality, {160, 22, 380, 40}, 0, 3, 1),
        Group("Текстуры ландшафта", {152, 52, 388, 88}),
        Slider(kTerrainQuality, {160, 64, 380, 82}, 0, 3, 1),
        Group("Видимость деталей", {152, 94, 388, 130}),
        Slider(kDetailDistance, {160, 106, 380, 124}, 0, 4, 1),
        Text("Драйвер DirectDraw 3D:", {152, 140, 388, 150}),
        {ControlKind::DropDown, kDriverList, "", {152, 152, 388, 164}, kFirst},
    };
    return t;
}

// A slider in its group box with a text under each end.
void AddEndedSlider(platform::DialogTemplate& t, const char* group, int32_t top, int32_t id, int32_t lo, int32_t hi,
                    int32_t ticks, const char* low, const char* high) {
    // Everything hangs from `top`: with 8 the box covers 8 to 44, the slider 18 to 32 and the
    // texts 33 to 42. Calls 38 units apart leave a gap of 2 between boxes.
    t.controls.push_back(Group(group, {200, top, 390, top + 36}));
    t.controls.push_back(Slider(id, {206, top + 10, 384, top + 24}, lo, hi, ticks));
    t.controls.push_back(Text(low, {208, top + 25, 290, top + 34}));
    t.controls.push_back(Text(high, {292, top + 25, 384, top + 34}));
}

platform::DialogTemplate GamePage() {
    platform::DialogTemplate t{kGamePage, "", {400, 200}, "MS Sans Serif", 8, {}};
    // This assignment replaces the whole list, so it has to come before the right column is
    // appended below. The volume ranges end at 0 and start below it, so their positions are
    // negative numbers.
    t.controls = {
        Group("Настройки игры", {4, 2, 396, 198}),
        Check(kManualRudder, "Управление рулями вручную", {12, 14, 190, 26}),
        Group("Повреждения самолета", {12, 30, 108, 68}),
        Radio(kDamageNormal, "Нормально", {18, 41, 104, 52}, true),
        Radio(kDamageRealistic, "Реалистично", {18, 54, 104, 65}, false),
        Group("Режим игры", {112, 30, 190, 68}),
        Radio(kModeNormal, "Нормально", {118, 41, 186, 52}, true),
        Radio(kModeArcade, "Аркада", {118, 54, 186, 65}, false),
        Group("Общая громкость", {12, 74, 190, 104}),
        Slider(kMasterVolume, {18, 85, 184, 100}, -5000, 0, 500),
        Group("Громкость голосов", {12, 110, 190, 140}),
        Slider(kVoiceVolume, {18, 121, 184, 136}, -5000, 0, 500),
        Group("Громкость музыки", {12, 146, 190, 176}),
        Slider(kMusicVolume, {18, 157, 184, 172}, -3000, 0, 300),
    };
    AddEndedSlider(t, "Размер противника", 8, kEnemySize, 1, 4, 1, "Нормальный", "Увеличенный");
    AddEndedSlider(t, "Живучесть игрока", 46, kPlayerSurvivability, 1, 100, 10, "Нормальная", "Бесконечный урон");
    // The caption under the right end gives the direction: 10 means easy to shoot down, so a
    // larger value is a weaker enemy.
    AddEndedSlider(t, "Живучесть противника", 84, kEnemySurvivability, 1, 10, 1, "Нормальная", "Легко сбить");
    // Built by hand because it has a third text in the middle, with the same offsets
    // AddEndedSlider would give for a top of 122. The middle position of the range 0 to 8 is 4.
    t.controls.push_back(Group("Чувствительность к изм. высоты", {200, 122, 390, 158}));
    t.controls.push_back(Slider(kSensitivity, {206, 132, 384, 146}, 0, 8, 1));
    t.controls.push_back(Text("Низкая", {208, 147, 260, 156}));
    t.controls.push_back(Text("Норма", {280, 147, 320, 156}));
    t.controls.push_back(Text("Высокая", {342, 147, 384, 156}));
    // The last box ends at 196, just inside the page's outer box at 198, so the column has no room
    // for another slider.
    AddEndedSlider(t, "Мертвая зона", 160, kDeadZone, 0, 50, 5, "Нет", "Максимум");
    return t;
}

}  // namespace

// Must run before anything opens the frame or a page by its id.
void RegisterSettingsDialog() {
    platform::RegisterDialogTemplate(Frame());
    platform::RegisterDialogTemplate(GraphicsPage());
    platform::RegisterDialogTemplate(GamePage());
}
