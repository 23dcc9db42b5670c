/*
 * Setup picks the layout and decides whether the device is a map or a chat panel, and UpdateDevice
 * then follows that choice on each call. Both forms repaint only what changed, using the dirty
 * flag, the lamp states last shown and the chat's own change flags. Text is first composed in a
 * work area of the view artwork and then copied to the overlay in one piece, so that artwork is
 * both source and scratch space. Every copy passes through a CopyReport, and the first failure
 * ends the update.
 */
#include "cockpit/devices/com_panel_device.h"

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/kernel/radio_chat_lines.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/video/surface.h"

using platform::Point;
using platform::Rect;
using platform::Surface;

namespace {

// Indexed by the same number as lampShown_, lamps_ and the layout's lamps, so the order of the
// texts must match the lamp constants.
constexpr const char* kLampFailures[kLamps] = {
    "CComPanelDevice:  Error blitting Channel 1 indicator!", "CComPanelDevice:  Error blitting Channel 2 indicator!",
    "CComPanelDevice:  Error blitting Friendly indicator!", "CComPanelDevice:  Error blitting Global indicator!",
    "CComPanelDevice:  Error blitting Individual indicator!"};
constexpr const char* kBufferFailure = "CComPanelDevice:  Error blitting text message buffer to destination surface!";
constexpr int32_t kLineHeight = 15;

// Building a std::string from a null pointer is undefined, so a null line counts as empty.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

// Two channels can share a lamp: 11 and 21 both light channel 1. The -1 for an unknown channel
// matches no lamp index, which turns all the lamps off in DrawComPanel.
int32_t CComPanelDevice::LampOf(int32_t channel) {
    switch (channel) {
        case 10:
        case 20: return kLampFriendly;
        case 11:
        case 21: return kLampChannel1;
        case 12:
        case 22: return kLampChannel2;
        case 90: return kLampIndividual;
        case 100:
        case 101: return kLampGlobal;
        default: return -1;
    }
}

bool CComPanelDevice::Setup(int32_t cockpitType, int32_t number) {
    const ComPanelFamily family = ComPanelFamilyOf(cockpitType);
    // An unexpected type is reported but does not stop the setup; it goes on with the layout used
    // for types outside family B.
    if (family == ComPanelFamily::kUnexpected) MessageReport("CComPanelDevice:  Unexpected plane VisualType!");
    layout_ = ComPanelLayoutFor(family == ComPanelFamily::kB);
    mapFlag_ = number == 1;
    // Clearing the name first matters when Setup runs again, since LoadArtwork treats an empty
    // name as nothing to load and succeeds. A campaign without a current pilot uses mission number
    // 0.
    mapName_.clear();
    if (mapFlag_ && world_ && world_->gameMode == kModeCampaign)
        mapName_ = MissionBriefMapName(world_->currentPilot ? world_->currentPilot->totalMissionNumber : 0);
    if (LoadArtwork()) return true;
    errorFlag = 1;
    return false;
}

bool CComPanelDevice::LoadArtwork() {
    if (mapName_.empty()) return true;
    map_ = LoadBitmapSurface(world_ ? world_->ddraw : nullptr, mapName_.c_str(), 0, 0,
                             world_ ? world_->artworkArchive : nullptr);
    if (map_) return true;
    MessageReport("ERROR 89 - CComPanelDevice: Unable to load map...filepath: %s", mapName_.c_str());
    return false;
}

bool CComPanelDevice::Copy(CopyReport& report, Surface* to, Point at, Surface* from, const Rect& source,
                           const char* failure) {
    // A null surface counts as a failed copy and is reported the same way; the order of the tests
    // keeps BltFast from being reached through a null pointer.
    const bool ok = to && from && !platform::Failed(to->BltFast(at.x, at.y, from, &source, platform::kFastWait));
    return report.Check(ok, failure);
}

bool CComPanelDevice::UpdateDevice(Surface* overlay) {
    return mapFlag_ ? DrawMapPanel(overlay) : DrawComPanel(overlay);
}

bool CComPanelDevice::DrawMapPanel(Surface* overlay) {
    // The flag is cleared only after both copies succeed, so a failed one is tried again at the
    // next update. With errorFlag set, the background is still drawn without the map.
    if (!dirty) return true;
    if (!Copy(background_, overlay, layout_.mapAt, viewArtwork, layout_.mapBackground,
              "CComPanelDevice:  Error blitting Map Panel indicator!"))
        return false;
    if (map_ && !errorFlag &&
        !Copy(mapPicture_, overlay, layout_.textAt, map_.get(), layout_.mapPicture,
              "CComPanelDevice:  Error blitting map to destination surface in map view!"))
        return false;
    dirty = 0;
    return true;
}

bool CComPanelDevice::DrawComPanel(Surface* overlay) {
    if (errorFlag || !plane_) return false;
    const RadioChatLines* chat = world_ ? world_->chatLines : nullptr;
    const int32_t lit = chat ? LampOf(chat->Channel()) : -1;
    bool textChanged = chat && chat->TextChanged();
    bool nameChanged = chat && chat->NameChanged();
    if (dirty) {
        // The value -1 equals neither on nor off, so every lamp is drawn again over the new
        // background.
        for (int32_t& s : lampShown_) s = -1;
        textChanged = nameChanged = true;
        if (!Copy(background_, overlay, layout_.comAt, viewArtwork, layout_.comBackground,
                  "CComPanelDevice:  Error blitting Com Panel indicator!"))
            return false;
        dirty = 0;
    }
    for (int32_t i = 0; i < kLamps; ++i) {
        // Moving from lamp 0 to lamp 2 costs two copies, one off and one on. The shown state is
        // stored after the copy succeeds, so a failed lamp is retried.
        const int32_t state = i == lit ? 1 : 0;
        if (state == lampShown_[i]) continue;
        const ComPanelLamp& lamp = layout_.lamps[i];
        if (!Copy(lamps_[i], overlay, lamp.at, viewArtwork, state ? lamp.on : lamp.off, kLampFailures[i])) return false;
        lampShown_[i] = state;
    }
    // A repaint sets both change flags even when there is no chat, and the two draw methods
    // dereference the chat lines, hence the extra test.
    if (textChanged && chat && !DrawText(overlay)) return false;
    if (nameChanged && chat && !DrawName(overlay)) return false;
    return true;
}

bool CComPanelDevice::DrawText(Surface* overlay) {
    const RadioChatLines& chat = *world_->chatLines;
    const Rect& work = layout_.textWork;
    // The clean patch wipes the previous text from the work area; empty lines can then simply be
    // skipped.
    if (!Copy(textBuffer_, viewArtwork, {work.left, work.top}, viewArtwork, layout_.textClean, kBufferFailure))
        return false;
    for (int32_t i = 0; i < RadioChatLines::kLines; ++i) {
        const bool typed = i == RadioChatLines::kLines - 1;
        std::string text = Text(typed ? chat.InputLine() : chat.Line(i));
        // The cursor blinks between an underscore and a space on the last line, except while the
        // addressee is being typed, when DrawName shows it instead.
        if (typed && chat.Typing() && !chat.NameEntry()) text += chat.CursorOn() ? "_" : " ";
        if (text.empty()) continue;
        const RadioChatLines::Colour c = typed ? chat.InputColour() : chat.LineColour(i);
        const int32_t top = work.top + kLineHeight * i;
        // The whole stored line is drawn; the rectangle clips what does not fit.
        if (!text_.Check(SurfaceDrawText(viewArtwork, work.left, top, work.right, top + kLineHeight, text.c_str(), 14,
                                         7, 343, c.red, c.green, c.blue, 1) != 0,
                         "CComPanelDevice:  Error blitting text!"))
            return false;
    }
    return Copy(textBuffer_, overlay, layout_.textAt, viewArtwork, work, kBufferFailure);
}

// Works like DrawText on its own work area: wipe, draw the name, copy to the overlay. An empty
// name leaves only the clean patch.
bool CComPanelDevice::DrawName(Surface* overlay) {
    const RadioChatLines& chat = *world_->chatLines;
    const Rect& work = layout_.nameWork;
    if (!Copy(cleanName_, viewArtwork, {work.left, work.top}, viewArtwork, layout_.nameClean,
              "CComPanelDevice:  Error blitting clean name surface!"))
        return false;
    std::string name = Text(chat.Addressee());
    if (chat.Typing() && chat.NameEntry()) name += chat.CursorOn() ? "_" : " ";
    if (!name.empty() && !nameText_.Check(SurfaceDrawText(viewArtwork, work.left, work.top, work.right, work.bottom,
                                                          name.c_str(), 12, 7, 49, 255, 255, 255, 0) != 0,
                                          "CComPanelDevice:  Error blitting name text to window!"))
        return false;
    return Copy(nameBuffer_, overlay, layout_.nameAt, viewArtwork, work,
                "CComPanelDevice:  Error blitting name surface to destination surface!");
}
