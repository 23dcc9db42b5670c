// The settings dialog's two tab pages. Each control edits one live setting at once, by the
// rule of its row in the tables below: a check box its flag, a radio group its value, a slider
// its value through the position's rule; the saved words wait for OK.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "frontend/files/option_files.h"
#include "frontend/setup/settings_controls.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/device3d/types.h"
#include "platform/dialog/dialog.h"
#include "platform/video/code_page.h"

namespace {

namespace d3d = platform::device3d;
using namespace setup_controls;

// The field is reached through a function that returns a reference, so one rule serves both
// reading and writing, and a table can mix settings of the world with those of the application
// state.
struct CheckRule {
    int32_t id;
    uint32_t& (*field)(SetupDialogContext&);
};

// The value is what gets stored in the setting, not the button's place in its group.
struct RadioRule {
    int32_t id;
    int32_t value;
};

// The first and last ids are handed to CheckRadioButton as a range, so the buttons must be listed
// in ascending order and no foreign control may have an id between them.
struct RadioGroup {
    const RadioRule* buttons;
    int32_t count;
    uint32_t& (*field)(SetupDialogContext&);
};

// The two functions must undo each other at each slider position, or the slider would show another
// place when the page is next opened.
struct SliderRule {
    int32_t id;
    int32_t (*position)(const SetupDialogContext&);
    void (*store)(SetupDialogContext&, int32_t position);
};

// A volume slider: a position at or below `offBelow` stores "off" (-5000).
constexpr int32_t kVolumeOff = -5000;
// With a limit of -4999, position -4999 becomes -5000 and -4998 is kept; with the music's limit of
// -2999, position -2999 becomes -5000 and -2998 is kept.
int32_t Volume(int32_t position, int32_t offBelow) { return position <= offBelow ? kVolumeOff : position; }

// Position p stands for (p + 1) * 26400, so position 0 is 26400 and position 3 is 105600. Reading
// rounds down: a stored 60000 shows as position 1.
constexpr int32_t kDetailStep = 26400;

// Fog and alpha blending are also written by ApplyDeviceCaps, which clears them when the chosen
// driver lacks them.
const CheckRule kGraphicsChecks[] = {
    {kSkyTextures, [](SetupDialogContext& c) -> uint32_t& { return c.world.skyTextures; }},
    {kFog, [](SetupDialogContext& c) -> uint32_t& { return c.state.fogWanted; }},
    {kGouraud, [](SetupDialogContext& c) -> uint32_t& { return c.state.gouraudOption; }},
    {kZBuffer, [](SetupDialogContext& c) -> uint32_t& { return c.state.zBufferWanted; }},
    {kAlphaBlending, [](SetupDialogContext& c) -> uint32_t& { return c.state.alphaBlendingOption; }},
    {kClouds, [](SetupDialogContext& c) -> uint32_t& { return c.world.clouds; }},
};
// The rudder box has the same id, 1014, as the clouds box of the graphics page, so the rules of
// the two pages must stay in separate tables.
const CheckRule kGameChecks[] = {
    {kManualRudder, [](SetupDialogContext& c) -> uint32_t& { return c.world.manualRudder; }},
};

// These values are also the cases of FilterSupported, so a new filter needs an entry in both
// places.
constexpr RadioRule kFilterButtons[] = {
    {kFilterNone, 1}, {kFilterBilinear, 2}, {kFilterMipMap, 4}, {kFilterTrilinear, 6}};
constexpr RadioRule kDamageButtons[] = {{kDamageNormal, 1}, {kDamageRealistic, 0}};
constexpr RadioRule kModeButtons[] = {{kModeNormal, 0}, {kModeArcade, 1}};
// ApplyDeviceCaps takes the filter group as entry 0, so it must stay first.
const RadioGroup kGraphicsRadios[] = {
    {kFilterButtons, 4, [](SetupDialogContext& c) -> uint32_t& { return c.state.textureFilterWanted; }},
};
const RadioGroup kGameRadios[] = {
    {kDamageButtons, 2, [](SetupDialogContext& c) -> uint32_t& { return c.world.normalDamage; }},
    {kModeButtons, 2, [](SetupDialogContext& c) -> uint32_t& { return c.world.arcadeMode; }},
};

// The two quality sliders run opposite to their settings: position 3 stores 0 and position 0
// stores 3.
const SliderRule kGraphicsSliders[] = {
    {kModelQuality, [](const SetupDialogContext& c) { return 3 - int32_t(c.state.modelTextureQuality); },
     [](SetupDialogContext& c, int32_t p) { c.state.modelTextureQuality = uint32_t(3 - p); }},
    {kTerrainQuality, [](const SetupDialogContext& c) { return 3 - int32_t(c.state.terrainTextureQuality); },
     [](SetupDialogContext& c, int32_t p) { c.state.terrainTextureQuality = uint32_t(3 - p); }},
    {kDetailDistance, [](const SetupDialogContext& c) { return int32_t(c.state.detailDistance / kDetailStep) - 1; },
     [](SetupDialogContext& c, int32_t p) { c.state.detailDistance = uint32_t((p + 1) * kDetailStep); }},
};
// The music slider shows a stored -5000 as -3000, and its store rule turns -3000 back into -5000.
// The float settings are cut to whole numbers for display, so 2.5 shows as 2. Sensitivity position
// 4 stores 0.2 + 0.8 = 1.0, and dead zone position 5 stores 0.05.
const SliderRule kGameSliders[] = {
    {kMasterVolume, [](const SetupDialogContext& c) { return c.world.masterVolume; },
     [](SetupDialogContext& c, int32_t p) { c.world.masterVolume = Volume(p, -4999); }},
    {kVoiceVolume, [](const SetupDialogContext& c) { return c.world.voiceVolume; },
     [](SetupDialogContext& c, int32_t p) { c.world.voiceVolume = Volume(p, -4999); }},
    {kMusicVolume, [](const SetupDialogContext& c) { return std::max(c.world.musicVolume, -3000); },
     [](SetupDialogContext& c, int32_t p) { c.world.musicVolume = Volume(p, -2999); }},
    {kEnemySize, [](const SetupDialogContext& c) { return int32_t(c.world.enemySize); },
     [](SetupDialogContext& c, int32_t p) { c.world.enemySize = float(p); }},
    {kPlayerSurvivability, [](const SetupDialogContext& c) { return int32_t(c.world.playerSurvivability); },
     [](SetupDialogContext& c, int32_t p) { c.world.playerSurvivability = float(p); }},
    {kEnemySurvivability, [](const SetupDialogContext& c) { return int32_t(c.world.enemySurvivability); },
     [](SetupDialogContext& c, int32_t p) { c.world.enemySurvivability = float(p); }},
    {kSensitivity, [](const SetupDialogContext& c) { return SensitivityStep(c.world.altitudeSensitivity); },
     [](SetupDialogContext& c, int32_t p) { c.world.altitudeSensitivity = 0.2f + 0.2f * float(p); }},
    {kDeadZone, [](const SetupDialogContext& c) { return DeadZoneStep(c.world.deadZone); },
     [](SetupDialogContext& c, int32_t p) { c.world.deadZone = 0.01f * float(p); }},
};

// One page's rules.
struct PageRules {
    const CheckRule* checks;
    int32_t checkCount;
    const RadioGroup* radios;
    int32_t radioCount;
    const SliderRule* sliders;
    int32_t sliderCount;
};
// Takes the counts from the array types, so a new row in a check or slider table needs no other
// change. The button count inside a RadioGroup is written by hand and must be kept in step.
template <size_t C, size_t R, size_t S>
constexpr PageRules Rules(const CheckRule (&c)[C], const RadioGroup (&r)[R], const SliderRule (&s)[S]) {
    return {c, int32_t(C), r, int32_t(R), s, int32_t(S)};
}
// Holds pointers to the tables rather than copies, which works because the tables last as long as
// the program.
const PageRules kGraphicsRules = Rules(kGraphicsChecks, kGraphicsRadios, kGraphicsSliders);
const PageRules kGameRules = Rules(kGameChecks, kGameRadios, kGameSliders);

void CheckRadioOf(platform::Dialog& page, const RadioGroup& group, uint32_t value) {
    const RadioRule* end = group.buttons + group.count;
    // For a filter value of 4 the search stops at the mip-map button, and the call below checks it
    // within the range 1091 to 1094.
    const RadioRule* on =
        std::find_if(group.buttons, end, [&](const RadioRule& b) { return uint32_t(b.value) == value; });
    if (on != end) {
        page.CheckRadioButton(group.buttons[0].id, end[-1].id, on->id);
        return;
    }
    // A value no button stands for (a damaged file's) shows none checked.
    for (const RadioRule* b = group.buttons; b != end; ++b) page.CheckButton(b->id, false);
}

// The page's controls from the live settings; the sliders' positions through their rules.
void ShowLive(SetupDialogContext& context, platform::Dialog& page, const PageRules& rules) {
    // Any nonzero flag shows as checked, while TakeClick writes exactly 1 or 0.
    for (int32_t i = 0; i < rules.checkCount; ++i)
        page.CheckButton(rules.checks[i].id, rules.checks[i].field(context) != 0);
    for (int32_t i = 0; i < rules.radioCount; ++i) CheckRadioOf(page, rules.radios[i], rules.radios[i].field(context));
    // Sets the slider without storing anything, so a value between two steps keeps its precision
    // until the user moves that slider.
    for (int32_t i = 0; i < rules.sliderCount; ++i)
        page.SetTrackbarPosition(rules.sliders[i].id, rules.sliders[i].position(context));
}

// A click or a moved slider into its live setting; false when no rule has the control.
bool TakeClick(SetupDialogContext& context, platform::Dialog& page, const PageRules& rules, int32_t id) {
    // Ids are looked up in the rules of the shown page alone, which is what keeps an id used on
    // both pages unambiguous.
    for (int32_t i = 0; i < rules.checkCount; ++i)
        if (rules.checks[i].id == id) {
            // Reads the box instead of flipping the flag, so the setting follows what the page
            // shows.
            rules.checks[i].field(context) = page.IsChecked(id) ? 1 : 0;
            return true;
        }
    for (int32_t g = 0; g < rules.radioCount; ++g)
        for (int32_t b = 0; b < rules.radios[g].count; ++b)
            if (rules.radios[g].buttons[b].id == id) {
                // A press on a button already chosen stores the same value again and changes
                // nothing.
                rules.radios[g].field(context) = uint32_t(rules.radios[g].buttons[b].value);
                return true;
            }
    // Makes PageProc return 0, which marks the command as not handled.
    return false;
}

// An id without a rule changes nothing; PageProc reports the scroll as handled either way.
void TakeSlider(SetupDialogContext& context, platform::Dialog& page, const PageRules& rules, int32_t id) {
    for (int32_t i = 0; i < rules.sliderCount; ++i)
        if (rules.sliders[i].id == id) rules.sliders[i].store(context, page.TrackbarPosition(id));
}

// The procedure both pages share, with the graphics page's driver list on top.
int64_t PageProc(SetupDialogContext& context, platform::Dialog& page, uint32_t message, uint64_t wParam, int64_t lParam,
                 const PageRules& rules) {
    switch (message) {
        case platform::kMsgInitDialog: ShowLive(context, page, rules); return 1;
        case platform::kMsgCommand: return TakeClick(context, page, rules, platform::CommandId(wParam)) ? 1 : 0;
        // For this message the slider's id arrives in lParam, not in wParam as with commands.
        case platform::kMsgHScroll: TakeSlider(context, page, rules, int32_t(lParam)); return 1;
        default: return 0;
    }
}

void FillDriverList(SetupDialogContext& context, platform::Dialog& page) {
    // Emptying the list first keeps a repeated fill from doubling the entries.
    page.ClearEntries(kDriverList);
    const AppState& s = context.state;
    // Entries are added in table order, so an entry's index is the driver's index, and
    // GraphicsPageProc can store the selection as requestedDriver directly. The count is capped at
    // the table's size.
    for (int32_t i = 0; i < std::min(s.driverCount, int32_t(kAppMaxDrivers)); ++i) {
        const char* name = s.driverTable[i].name;
        // The length is bounded because a name may fill its array without a terminating zero.
        page.AddEntry(kDriverList,
                      platform::Cp1251ToUtf8(std::string(name, strnlen(name, sizeof s.driverTable[i].name))));
    }
    // Without a valid chosen driver, -1 leaves the list with nothing selected.
    page.SetSelection(kDriverList, ChosenDriver(s) ? s.requestedDriver : -1);
}

// A filter of 1 falls to the default, so the button for no filtering stays enabled whatever the
// driver offers.
bool FilterSupported(int32_t filter, uint32_t caps) {
    switch (filter) {
        case 2: return (caps & d3d::kFilterCapLinear) != 0;
        case 4: return (caps & d3d::kFilterCapMipLinear) != 0;
        case 6: return (caps & d3d::kFilterCapLinearMipLinear) != 0;
        default: return true;
    }
}

}  // namespace

// Runs when the page opens and on each change of driver. It writes the live settings, so picking a
// driver without fog and then one with it leaves fog off until it is ticked again.
void ApplyDeviceCaps(SetupDialogContext& context, platform::Dialog& page) {
    AppState& s = context.state;
    const DriverLimits limits = LimitsOf(ChosenDriver(s));
    page.Enable(kFog, limits.fog);
    if (!limits.fog) s.fogWanted = 0;
    page.Enable(kAlphaBlending, limits.alphaBlending);
    if (!limits.alphaBlending) s.alphaBlendingOption = 0;
    // Checked again after the clearing above, since the boxes may still show the earlier values.
    page.CheckButton(kFog, s.fogWanted != 0);
    page.CheckButton(kAlphaBlending, s.alphaBlendingOption != 0);
    // Must precede CheckRadioOf below, which marks the button of the stored filter; otherwise a
    // disabled button could stay checked.
    s.textureFilterWanted = uint32_t(TextureFilterFor(int32_t(s.textureFilterWanted), limits.filterCaps));
    for (const RadioRule& b : kFilterButtons) page.Enable(b.id, FilterSupported(b.value, limits.filterCaps));
    CheckRadioOf(page, kGraphicsRadios[0], s.textureFilterWanted);
}

int64_t GraphicsPageProc(SetupDialogContext& context, platform::Dialog& page, uint32_t message, uint64_t wParam,
                         int64_t lParam) {
    // The order counts: ShowLive fills the controls from the settings as they are, then
    // ApplyDeviceCaps corrects those the driver can't support. Shared handling would do the first
    // step alone.
    if (message == platform::kMsgInitDialog) {
        ShowLive(context, page, kGraphicsRules);
        ApplyDeviceCaps(context, page);
        FillDriverList(context, page);
        return 1;
    }
    // Caught before PageProc, whose rules have no entry for the list.
    if (message == platform::kMsgCommand && platform::CommandId(wParam) == kDriverList) {
        if (platform::CommandNotification(wParam) != platform::kNotifySelChange) return 0;
        const int32_t chosen = page.Selection(kDriverList);
        // A selection of -1 or one past the driver count keeps the earlier driver; the limits are
        // applied again in either case.
        if (chosen >= 0 && chosen < context.state.driverCount) context.state.requestedDriver = chosen;
        ApplyDeviceCaps(context, page);
        return 1;
    }
    return PageProc(context, page, message, wParam, lParam, kGraphicsRules);
}

int64_t GamePageProc(SetupDialogContext& context, platform::Dialog& page, uint32_t message, uint64_t wParam,
                     int64_t lParam) {
    // No control of this page depends on the driver, so the shared procedure handles all of its
    // messages.
    return PageProc(context, page, message, wParam, lParam, kGameRules);
}
