// The two-player screens of a modem or serial game: the answering host's page (30) and the
// calling player's page (43). Each player picks an aircraft and two weapons, the host the
// separation and altitude; every change goes to the other machine as a settings blob, and
// once both are ready each machine leaves for the flight on its own.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/radio_chat_lines.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/loadout_pictures.h"
#include "frontend/handlers/main_menu_services.h"
#include "frontend/handlers/network_screen_parts.h"
#include "frontend/handlers/network_screen_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_surfaces.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kHostPage = 30;
constexpr uint32_t kNetModemPageAnnounce = 12;
constexpr size_t kAnnounceSize = 12, kBlobSize = 128;
constexpr int32_t kReadyFrame = 2, kBarredFrame = 2;
constexpr uint32_t kSeparations[3] = {2, 4, 6};  // miles, by "separation distance" frame
constexpr uint32_t kAltitudes[3] = {3000, 9000, 13000};  // feet, by "altitude distance" frame

// The chat box: five rows of 14 pixels, Courier New 14 by 7.
constexpr int32_t kChatRows = 5, kChatRowHeight = 14, kChatFontHeight = 14, kChatFontWidth = 7, kChatWeight = 266;
constexpr size_t kChatRowChars = 38;

// The unset value hides the weapon picture and means nothing was picked yet; the none value shows
// the empty frame and means the player chose to carry nothing.
constexpr uint32_t kNone = TwoPlayerSettings::kWeaponNone, kUnset = TwoPlayerSettings::kWeaponUnset;

// One player's words in the settings and in the world, and his elements' names.
struct Player {
    const char* side;  // "host" or "join"
    // These pointers reach into the live settings and the world, so a write through them changes
    // the shared state at once. They are only good while the page's settings object exists.
    uint32_t* aircraft;
    uint32_t* centre;
    uint32_t* wing;
    uint32_t* ready;
    uint32_t* worldAircraft;
    int32_t* worldCentre;
    int32_t* worldWing;

    std::string Name(const char* part) const { return std::string(side) + " " + part; }
};

// The world's store array holds the wing weapon before the centre one, so the host's centre goes
// to index 1 and his wing to index 0.
Player HostPlayer(TwoPlayerSettings& s, CGameWorld* w) {
    HostOptions& h = w->hostOptions;
    return {"host", &s.hostAircraft, &s.hostCentreWeapon, &s.hostWingWeapon, &s.hostReady,
            &h.aircraftFirst, &h.stores[1], &h.stores[0]};
}

// The same layout two places on: index 3 for the centre weapon and 2 for the wing.
Player JoinPlayer(TwoPlayerSettings& s, CGameWorld* w) {
    HostOptions& h = w->hostOptions;
    return {"join", &s.joinerAircraft, &s.joinerCentreWeapon, &s.joinerWingWeapon, &s.joinerReady,
            &h.aircraftSecond, &h.stores[3], &h.stores[2]};
}

// A weapon value of the other machine that is none of the table's counts as none: the
// two-player builder reads it as a store type.
uint32_t HeldWeapon(uint32_t value) { return value <= 7 || value == kUnset || value == kNone ? value : kNone; }

// A value missing from the table ends the search at index 3, which the remainder turns into frame
// 0. With the separations, 4 gives frame 1 and 5 gives 3 % 3 = 0.
int32_t FrameOf(const uint32_t (&table)[3], uint32_t value) {
    return int32_t(std::find(std::begin(table), std::end(table), value) - std::begin(table)) % 3;
}

// One USA wing cycle position per screen for the whole run.
int32_t& WingCycle(bool host) { return host ? Menu().hostWingCycle : Menu().joinWingCycle; }

// One object serves one message and is then gone. Whatever must last between messages lives in the
// page's screen data, in the world or in the menu module, and the two flags only tell Finish what
// this message did.
class ModemScreen {
public:
    ModemScreen(bool host, CMenuPage* page, CGameWorld* world) : host_(host), page_(page), world_(world) {}

    int Run(int32_t message, const HotSpotHit* hit);

private:
    Player Own() { return host_ ? HostPlayer(*settings_, world_) : JoinPlayer(*settings_, world_); }
    Player Other() { return host_ ? JoinPlayer(*settings_, world_) : HostPlayer(*settings_, world_); }
    // The side is read from the aircraft picture's frame and not from the aircraft id, so the
    // picture must be up to date before a weapon is stepped.
    bool OwnDaduz() { return ElementFrame(page_, Own().Name("AC").c_str()) >= kFirstDaduzFrame; }

    void Enter();
    void Click(const HotSpotHit* hit);
    void Hover(const HotSpotHit* hit);
    void ShowOther();
    int DrawChatBox();
    int Finish();

    void Ready();
    void StepSetting(const char* action, const char* shown, const uint32_t (&values)[3], bool altitude);
    void StepAircraft(bool up);
    void StepCentre(bool up);
    void StepWing(bool up);
    void HideWeapons(const Player& p);

    const bool host_;
    CMenuPage* const page_;
    CGameWorld* const world_;
    TwoPlayerSettings* settings_ = nullptr;
    platform::Surface* work_ = nullptr;
    bool change_ = false, leaving_ = false;
};

// Each message first makes sure of its two surfaces, then finds the settings, does its own work
// and ends in Finish. A failed surface or a failed chat drawing returns 0 at once, and then Finish
// does not run.
int ModemScreen::Run(int32_t message, const HotSpotHit* hit) {
    CreateMenuChat(world_, true);
    work_ = ElementSurface(page_, "comm win3");
    if (!work_) {
        MessageReport(host_ ? "1001-sel_Modem_HOST_MsgScr load work surface failed"
                            : "1001-sel_Modem_Join load work surface failed");
        return 0;
    }
    if (!ElementSurface(page_, "comm blank1")) {
        MessageReport("1002-sel_MultiPlayer_Scr load Blank surface failed");
        return 0;
    }
    // The cast gives null when the page holds no data or another screen's data. Until a draw
    // message has created the settings, clicks and the other player's update are skipped, because
    // both reach through this pointer.
    settings_ = dynamic_cast<TwoPlayerSettings*>(page_->screenData.get());
    switch (message) {
        case kMenuDraw: Enter(); break;
        case kMenuClick:
            if (hit && settings_) Click(hit);
            break;
        case kMenuHover:
            if (hit) Hover(hit);
            break;
        case kMenuNetUpdate:
            if (settings_) ShowOther();
            if (!DrawChatBox()) return 0;
            break;
        default: break;
    }
    return Finish();
}

// Both sides' pictures are hidden, since the aircraft may just have changed from one side to the
// other.
void ModemScreen::HideWeapons(const Player& p) {
    for (const char* part : {"ctr wpn USA", "ctr wpn Daduz", "wing wpn USA", "wing wpn Daduz"})
        SetElementVisible(page_, p.Name(part).c_str(), false);
}

void ModemScreen::Enter() {
    // Settings already on the page are kept, and with them what the other machine has sent so far.
    if (!settings_) {
        page_->screenData = std::make_unique<TwoPlayerSettings>();
        settings_ = static_cast<TwoPlayerSettings*>(page_->screenData.get());
    }
    SendScreenRecord(world_, kNetModemPageAnnounce, kAnnounceSize, platform::MemoryBlock(kAnnounceSize));
    // Own reads through the settings pointer, so it can be called only after the block above has
    // filled it.
    const Player own = Own();
    *own.centre = *own.wing = kUnset;
    *own.worldCentre = *own.worldWing = 0;
    // Both aircraft are shown from the settings first; the own one is then taken from the world
    // and shown again further down.
    ShowElementFrame(page_, "host AC", FrameForAircraftId(page_->pageId, int32_t(settings_->hostAircraft)));
    ShowElementFrame(page_, "join AC", FrameForAircraftId(page_->pageId, int32_t(settings_->joinerAircraft)));
    HideWeapons(own);
    HostOptions& options = world_->hostOptions;
    // The world's separation and altitude are copied into the settings, so the first blob sent
    // carries this machine's values.
    settings_->separationMiles = options.distanceMiles;
    ShowElementFrame(page_, "separation distance", FrameOf(kSeparations, options.distanceMiles));
    settings_->startAltitude = options.altitudeFirst;
    ShowElementFrame(page_, "altitude distance", FrameOf(kAltitudes, options.altitudeFirst));
    *own.aircraft = *own.worldAircraft;
    ShowElementFrame(page_, own.Name("AC").c_str(), FrameForAircraftId(page_->pageId, int32_t(*own.aircraft)));
    // Makes Finish send the blob, so the other machine learns of this player's choices without
    // waiting for a click.
    change_ = true;
}

// Marks the own player as ready, which needs an aircraft on show. No click on this page takes it
// back: the button is disabled here, and Click refuses further choices while the flag is set.
void ModemScreen::Ready() {
    const Player own = Own();
    if (!IsElementShown(page_, own.Name("AC").c_str())) return;
    PlayMenuSound(kSoundMenuButton);
    const int32_t e = PageElement(page_, own.Name("ready").c_str());
    // A second press finds the ready frame already shown and leaves the flag and the buttons
    // alone.
    if (e >= 0 && page_->currentFrame[e] != kReadyFrame) {
        page_->currentFrame[e] = kReadyFrame;
        page_->enabled[e] = 0;
        page_->dirty[e] = 1;
        // Hover lights the launch button by this enabled flag.
        if (const int32_t launch = PageElement(page_, "launch tube btn"); launch >= 0) page_->enabled[launch] = 1;
        *own.ready = 1;
    }
    change_ = true;
}

void ModemScreen::StepSetting(const char* action, const char* shown, const uint32_t (&values)[3], bool altitude) {
    PlayMenuSound(kSoundMenuButton);
    PlayPress(page_, action);
    // A negative frame counts as 0, so the first click then gives frame 1. From frame 2 the step
    // wraps to 0, taking a separation of 6 miles back to 2.
    const int32_t frame = (std::max(ElementFrame(page_, shown), 0) + 1) % 3;
    ShowElementFrame(page_, shown, frame);
    HostOptions& options = world_->hostOptions;
    // The one altitude serves both aircraft, so both world fields are set together.
    if (altitude) {
        settings_->startAltitude = options.altitudeFirst = options.altitudeSecond = values[frame];
    } else {
        settings_->separationMiles = options.distanceMiles = values[frame];
    }
    change_ = true;
}

// A frame (or position) of 0 to last stepped one down or up, wrapping at both ends.
int32_t Stepped(int32_t frame, int32_t last, bool up) {
    // With a last position of 3, up from 3 gives 0 and down from 0 gives 3.
    if (up) return frame >= last ? 0 : frame + 1;
    return frame <= 0 ? last : frame - 1;
}

int32_t SteppedFrame(const CMenuPage* page, int32_t e, bool up) {
    return Stepped(page->currentFrame[e], page->frameCount[e] - 1, up);
}

// Steps the own aircraft and throws away its weapons, because which weapons are allowed depends on
// the aircraft.
void ModemScreen::StepAircraft(bool up) {
    PlayMenuSound(kSoundMenuButton);
    const Player own = Own();
    const int32_t e = PageElement(page_, own.Name("AC").c_str());
    if (e < 0) return;
    // A picture not yet shown appears at frame 0, whichever arrow was clicked.
    const int32_t frame = page_->visible[e] ? SteppedFrame(page_, e, up) : 0;
    ShowElementFrame(page_, page_->elementNames[e], frame);
    *own.aircraft = *own.worldAircraft = uint32_t(AircraftIdForFrame(page_->pageId, frame));
    *own.centre = *own.wing = kUnset;
    *own.worldCentre = *own.worldWing = 0;
    // The USA wing position is kept outside the page, so it has to be reset here along with the
    // weapons.
    WingCycle(host_) = 0;
    HideWeapons(own);
    change_ = true;
}

// Switches the centre weapon on and off. The settings tell three outcomes apart: the weapon number
// when carried, the none value when emptied and 0 when barred. The world gets 0 for both of the
// last two.
void ModemScreen::StepCentre(bool up) {
    const Player own = Own();
    if (!IsElementShown(page_, own.Name("AC").c_str())) return;
    PlayMenuSound(kSoundMenuButton);
    const bool daduz = OwnDaduz();
    const std::string name = own.Name(daduz ? "ctr wpn Daduz" : "ctr wpn USA");
    // Each side has a single centre weapon: 7 for Daduz, 4 for the USA.
    const uint32_t weapon = daduz ? 7 : 4;
    int32_t frame = 0;
    if (IsElementShown(page_, name.c_str())) {
        const int32_t now = ElementFrame(page_, name.c_str());
        // Frame 0 is the weapon and 1 the empty place, so either arrow swaps them. From another
        // frame, such as the barred one, the right arrow leads to 0 and the left to 1. A hidden
        // picture starts with the weapon.
        frame = now == 0 ? 1 : now == 1 ? 0 : up ? 0 : 1;
    }
    // The test is on the weapon and not on the new frame, so an aircraft that cannot carry it
    // shows the barred frame at every click.
    if (!IsWeaponAllowed(int32_t(*own.aircraft), int32_t(weapon))) {
        ShowElementFrame(page_, name.c_str(), kBarredFrame);
        *own.centre = 0;
        *own.worldCentre = 0;
    } else {
        ShowElementFrame(page_, name.c_str(), frame);
        *own.centre = frame == 0 ? weapon : kNone;
        *own.worldCentre = frame == 0 ? int32_t(weapon) : 0;
    }
    change_ = true;
}

// Steps the wing weapon. Daduz uses the picture's own frame as the position, while the USA keeps a
// separate position, because its picture may show frame 0 for a barred weapon.
void ModemScreen::StepWing(bool up) {
    const Player own = Own();
    if (!IsElementShown(page_, own.Name("AC").c_str())) return;
    PlayMenuSound(kSoundMenuButton);
    const bool daduz = OwnDaduz();
    const std::string name = own.Name(daduz ? "wing wpn Daduz" : "wing wpn USA");
    const int32_t e = PageElement(page_, name.c_str());
    if (e < 0) return;
    const int32_t last = page_->frameCount[e] - 1;
    int32_t frame = 0;
    uint32_t weapon = kNone;
    if (daduz) {
        // A hidden picture starts at frame 1 with the right arrow and at the last frame with the
        // left.
        frame = page_->visible[e] ? SteppedFrame(page_, e, up) : up ? 1 : last;
        weapon = frame == 1 ? 6 : frame == 2 ? 5 : kNone;
    } else {
        int32_t& cycle = WingCycle(host_);
        // The position moves on even when its weapon is barred. Stepping up from 1 gives 2, weapon
        // 3; if that is barred the picture shows 0 but the position stays 2, and the next step
        // reaches 3, weapon 2. Read from the picture, the cycle would fall back to the start.
        cycle = page_->visible[e] ? Stepped(cycle, last, up) : up ? 1 : last;
        frame = cycle;
        // Positions and weapon numbers do not run in the same order: 1, 2, 3 stand for weapons 1,
        // 3, 2. ShowOther holds the reverse of this table and must change with it.
        weapon = cycle == 1 ? 1 : cycle == 2 ? 3 : cycle == 3 ? 2 : kNone;
    }
    // An empty place and a barred weapon end alike, with frame 0 and the none value in the
    // settings; the world gets 0.
    if (weapon == kNone || !IsWeaponAllowed(int32_t(*own.aircraft), int32_t(weapon))) {
        ShowElementFrame(page_, name.c_str(), 0);
        *own.wing = kNone;
        *own.worldWing = 0;
    } else {
        ShowElementFrame(page_, name.c_str(), frame);
        *own.wing = weapon;
        *own.worldWing = int32_t(weapon);
    }
    change_ = true;
}

// Leaving, ready and the chat box are tested before the frozen check, so they still work for a
// player who is ready. The caller has made sure that the settings exist.
void ModemScreen::Click(const HotSpotHit* hit) {
    const Player own = Own();
    const std::string spot = hit->name;
    if (spot == "main") {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page_, hit->target);
        // Only the host marks the session for closing. The change flag makes Finish send a last
        // blob before it shuts the connection down.
        if (host_) change_ = leaving_ = true;
        return;
    }
    if (spot == own.Name("ready")) return Ready();
    if (spot == "chat box") {
        if (networkScreenServices && world_->radioChat) networkScreenServices->RepostChannelKey(world_->radioChat);
        return;
    }
    // Once ready, a player's choices are frozen.
    if (*own.ready) return;
    // Separation and altitude belong to the host; the calling player's machine takes them from the
    // blob in ShowOther.
    if (host_ && spot == "separation btn") return StepSetting("separation btn action", "separation distance",
                                                             kSeparations, false);
    if (host_ && spot == "altitude btn") return StepSetting("altitude btn action", "altitude distance", kAltitudes, true);
    // Spot names are put together from side, part and arrow, for example "host AC rt btn", so only
    // the own side's arrows match.
    for (const bool up : {false, true}) {
        const char* arrow = up ? " rt btn" : " lt btn";
        if (spot == own.Name("AC") + arrow) return StepAircraft(up);
        if (spot == own.Name("ctr wpn") + arrow) return StepCentre(up);
        if (spot == own.Name("wing wpn") + arrow) return StepWing(up);
    }
}

void ModemScreen::Hover(const HotSpotHit* hit) {
    const std::string spot = hit->name;
    bool lit = spot == "main" || spot == "separation btn" || spot == "altitude btn" || spot.ends_with(" lt btn") ||
               spot.ends_with(" rt btn");
    // The launch button lights only once a ready click has made it live.
    if (spot == "launch tube btn") lit = page_->enabled[FindPageElement(page_, "launch tube btn")] != 0;
    // A ready button lights only while that side's aircraft is on show, the same condition that
    // Ready checks.
    for (const char* side : {"host", "join"})
        if (spot == std::string(side) + " ready") lit = IsElementShown(page_, (std::string(side) + " AC").c_str());
    if (lit) MarkElement(page_, hit->name, 1);
}

// Shows the other player's choices from the settings and copies his weapons into the world. The
// settings were filled earlier by TakeModemSessionBlob; nothing is read from the network here.
void ModemScreen::ShowOther() {
    const Player other = Other();
    const int32_t acFrame = FrameForAircraftId(page_->pageId, int32_t(*other.aircraft));
    ShowElementFrame(page_, other.Name("AC").c_str(), acFrame);
    // The host's own separation and altitude stand, so only the calling machine takes these two
    // from the settings.
    if (!host_) {
        HostOptions& options = world_->hostOptions;
        const uint32_t miles = settings_->separationMiles;
        ShowElementFrame(page_, "separation distance", miles == 6 ? 2 : miles == 4 ? 1 : 0);
        options.distanceMiles = miles;
        // An altitude other than 3000 or 9000 becomes 13000, so 5000 is shown as frame 2 and flown
        // as 13000.
        const uint32_t feet = settings_->startAltitude == 3000 || settings_->startAltitude == 9000 ? settings_->startAltitude
                                                                                                  : 13000;
        ShowElementFrame(page_, "altitude distance", FrameOf(kAltitudes, feet));
        options.altitudeFirst = options.altitudeSecond = feet;
    }
    // The other player's side follows from his aircraft, and it decides which of the two weapon
    // pictures is used.
    const bool daduz = acFrame >= kFirstDaduzFrame;
    const uint32_t centre = *other.centre, wing = *other.wing;
    // Nothing picked yet: both sides' pictures go, so none is left over from an earlier aircraft.
    if (centre == kUnset) {
        SetElementVisible(page_, other.Name("ctr wpn USA").c_str(), false);
        SetElementVisible(page_, other.Name("ctr wpn Daduz").c_str(), false);
        *other.worldCentre = 0;
    } else {
        const std::string name = other.Name(daduz ? "ctr wpn Daduz" : "ctr wpn USA");
        const bool allowed = IsWeaponAllowed(int32_t(*other.aircraft), int32_t(centre));
        // The barred frame goes before the other two; an allowed value then shows 1 for none and 0
        // for the weapon.
        ShowElementFrame(page_, name.c_str(), !allowed ? kBarredFrame : centre == kNone ? 1 : 0);
        *other.worldCentre = allowed ? int32_t(centre) : 0;
    }
    if (wing == kUnset) {
        SetElementVisible(page_, other.Name("wing wpn USA").c_str(), false);
        SetElementVisible(page_, other.Name("wing wpn Daduz").c_str(), false);
        *other.worldWing = 0;
    } else {
        const std::string name = other.Name(daduz ? "wing wpn Daduz" : "wing wpn USA");
        // The reverse of the tables in StepWing: USA weapon 3 is frame 2 and weapon 2 is frame 3.
        // A value without a picture shows the empty frame 0.
        const int32_t frame = daduz ? (wing == 6 ? 1 : wing == 5 ? 2 : 0)
                                    : (wing == 1 ? 1 : wing == 3 ? 2 : wing == 2 ? 3 : 0);
        ShowElementFrame(page_, name.c_str(), frame);
        *other.worldWing = int32_t(wing);
    }
    ShowElementFrame(page_, other.Name("ready").c_str(), *other.ready ? kReadyFrame : 0);
    // Finish tests the two ready flags only after a change. Without this line, a machine whose
    // player was ready first would not leave when the other's flag arrives.
    change_ = true;
}

// The history line a row above the typed one shows: the first four, or the newest four.
int32_t HistoryLine(const RadioChatLines& chat, int32_t row) {
    const int32_t n = chat.HistoryCount();
    return n < kChatRows ? row : n - (kChatRows - 1) + row;
}

// A history row cut to its first characters, the typed row to its last with the cursor.
std::string ChatRow(const RadioChatLines& chat, int32_t row) {
    if (row < kChatRows - 1) {
        std::string text = chat.Line(HistoryLine(chat, row));
        if (text.size() > kChatRowChars) text.resize(kChatRowChars);
        return text;
    }
    std::string text = chat.InputLine();
    // The blank keeps the text the same length while the cursor blinks, so a long line does not
    // jump sideways when it is cut below.
    if (chat.Typing() && !chat.NameEntry()) text += chat.CursorOn() ? "_" : " ";
    // The cut comes after the cursor is added: of 50 characters the first 12 go and the cursor
    // stays in sight.
    if (text.size() > kChatRowChars) text = text.substr(text.size() - kChatRowChars);
    return text;
}

// Draws the history and the typed line into the work area. A failure returns 0, which Run passes
// on.
int ModemScreen::DrawChatBox() {
    const int32_t work = FindPageElement(page_, "chat box work"), blank = FindPageElement(page_, "chat box blank");
    const int32_t left = page_->srcLeft[work][0], top = page_->srcTop[work][0], right = page_->srcRight[work][0];
    // Source and target lie on the same surface: the blank patch is copied over the work area to
    // wipe the old text before new rows are drawn.
    if (!platform::Succeeded(BltFastRetry(work_, work_, page_->srcLeft[blank][0], page_->srcTop[blank][0],
                                          page_->srcRight[blank][0], page_->srcBottom[blank][0], left, top))) {
        MessageReport("CComPanelDevice:  Error blitting clean name surface!");
        return 0;
    }
    const RadioChatLines* chat = world_->chatLines;
    // No chat to show is not an error, so the rest of the message still runs.
    if (!chat) return 1;
    bool drawn = false;
    for (int32_t row = 0; row < kChatRows; ++row) {
        const std::string text = ChatRow(*chat, row);
        if (text.empty()) continue;
        const RadioChatLines::Colour c =
            row < kChatRows - 1 ? chat->LineColour(HistoryLine(*chat, row)) : chat->InputColour();
        // Rows are 14 pixels apart, so the typed row, row 4, starts 56 pixels below the top.
        const int32_t y = top + kChatRowHeight * row;
        if (!SurfaceDrawText(work_, left, y, right, y + kChatRowHeight, text.c_str(), kChatFontHeight, kChatFontWidth,
                             kChatWeight, c.red, c.green, c.blue, 1)) {
            MessageReport("sel_online:  Error blitting chat text box!");
            return 0;
        }
        drawn = true;
    }
    if (drawn) {
        page_->dirty[work] = 1;
        page_->currentFrame[work] = 0;
    }
    return 1;
}

// Sends the settings if they changed, starts the flight when both players are ready, and closes
// the session when the host leaves. The order matters: the blob must go out before the settings
// are dropped.
int ModemScreen::Finish() {
    if (change_ && settings_) {
        if (networkScreenServices)
            SendScreenRecord(world_, kNetSessionBlob, kBlobSize, networkScreenServices->SessionBlob(*settings_));
        // This comes after the send, so the blob carrying the own ready flag is already handed
        // over when this machine decides to leave.
        if (settings_->hostReady && settings_->joinerReady) {
            CopyHostOptions(*settings_, world_);
            SetMenuResult(kMenuFly);
            SetPilotSaveFlag(1);
            world_->currentPage = uint32_t(page_->pageId);
            world_->gameMode = kModeTwoPlayer;
        }
    }
    if (host_ && leaving_) {
        // The page owns the settings, so the pointer is cleared along with them.
        page_->screenData.reset();
        settings_ = nullptr;
        if (networkScreenServices && networkScreenServices->Shutdown(world_) != 0)
            MessageReport("HostMenu: Termination of connection failed");
    }
    // The flag is cleared when it is read, so a lost connection is reported once.
    if (world_->netSessionEnded) {
        world_->netSessionEnded = 0;
        MessageReport("Interactivity connection lost");
    }
    return 1;
}

}  // namespace

// Fills in the addressee and sender words, so callers need not set them and anything they put
// there is overwritten. The sender is 0 when there is no player information. The block is taken by
// value and moved on to the post office.
void SendScreenRecord(CGameWorld* world, uint32_t netId, size_t size, platform::MemoryBlock block) {
    block.SetWord(NetMessageBlock::kAddressee, 0);
    block.SetWord(NetMessageBlock::kSender, world->dplayInfo ? world->dplayInfo->playerId : 0);
    NetSendMessage(kGroupNetwork, netId, uint32_t(size), 0, std::move(block), world);
}

// The surface an element's first frame is cut from; the page bitmap for slot 0.
platform::Surface* ElementSurface(CMenuPage* page, const char* name) {
    const int32_t e = FindPageElement(page, name);
    const int32_t slot = page->frameSurface[e][0];
    if (slot == 0) return page->bitmap.get();
    if (slot < 0 || slot >= kPageSurfaceSlots) return nullptr;
    // A slot's surface is loaded the first time it is asked for. The page keeps it and the caller
    // only borrows the pointer; a slot out of range or a failed load gives null.
    if (!page->surfaces[slot] && !dd_load_assc_surf(page, slot)) return nullptr;
    return page->surfaces[slot].get();
}

// Copies aircraft, altitude and separation for the flight. Weapons are not copied here, as the
// step methods and ShowOther have already put them in the world.
void CopyHostOptions(const TwoPlayerSettings& settings, CGameWorld* world) {
    HostOptions& options = world->hostOptions;
    options.aircraftFirst = settings.hostAircraft;
    options.aircraftSecond = settings.joinerAircraft;
    // An altitude outside the table is ignored and the world keeps its earlier one.
    if (std::find(std::begin(kAltitudes), std::end(kAltitudes), settings.startAltitude) != std::end(kAltitudes))
        options.altitudeFirst = options.altitudeSecond = settings.startAltitude;
    options.distanceMiles = settings.separationMiles;
}

// Takes a received blob into the settings, where the next network update shows it. It is dropped
// when the page is missing or holds another screen's data.
void TakeModemSessionBlob(CMenuPage* page, const platform::MemoryBlock* blob) {
    auto* settings = page ? dynamic_cast<TwoPlayerSettings*>(page->screenData.get()) : nullptr;
    if (!settings || !blob || !networkScreenServices) return;
    const bool host = page->pageId == kHostPage;
    networkScreenServices->TakeSessionBlob(*blob, host, *settings);
    // On the host's page the other player is the joiner, and the reverse. Only his weapons are
    // checked, since the own ones were set by the step methods.
    uint32_t& centre = host ? settings->joinerCentreWeapon : settings->hostCentreWeapon;
    uint32_t& wing = host ? settings->joinerWingWeapon : settings->hostWingWeapon;
    // The references point into the settings, so the values are corrected in place: 5 stays, while
    // 9 becomes none.
    centre = HeldWeapon(centre);
    wing = HeldWeapon(wing);
}

int sel_Modem_HOST_MsgScr(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t, CGameWorld* world) {
    return ModemScreen(true, page, world).Run(message, hit);
}

int sel_Modem_Join(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t, CGameWorld* world) {
    return ModemScreen(false, page, world).Run(message, hit);
}
