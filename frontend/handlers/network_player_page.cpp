// The network player screen (31), the lobby of a local-network game of up to eight players:
// the own box with its aircraft and weapon arrows, the others' boxes from the player table,
// the launch sites of the own side, a typed message line and the launch.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/loadout_pictures.h"
#include "frontend/handlers/network_screen_parts.h"
#include "frontend/handlers/network_screen_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kPageId = 31, kMainMenuPage = 4;
constexpr uint32_t kNetPlayerInfoRequest = kNetRollCall;
constexpr size_t kRequestSize = 16, kRequestSlot = 12, kPlayerRecordSize = 68, kChatRecordSize = 112;
constexpr int32_t kBoxes = NetworkPlayerTable::kSlots;
// Aircraft frames run from 0 to 9, ten in all.
constexpr int32_t kLastAircraftFrame = 9;
constexpr int32_t kChatChannelUsa = 100, kChatChannelDaduz = 101;
constexpr int32_t kBackspace = 8, kEnter = 13, kBlank = 32;
// The message length includes the two prompt characters, which leaves 27 for the player's own
// text.
constexpr size_t kPromptLength = 2, kMessageLength = 29;
constexpr const char* kPrompt = "> ";

// The launch sites that can be chosen: the picture, its side and the site number.
struct LaunchSite {
    const char* picture;
    int32_t side;  // 0 USA, 1 Daduz
};
// A site's place in this table is the number stored as the world's launch site, so the order must
// not change on its own.
constexpr LaunchSite kSites[4] = {
    {"base A pics", 0}, {"carrier pics", 0}, {"daduz carrier1 pics", 1}, {"daduz carrier2 pics", 1}};

struct TextStyle {
    int32_t height, width, weight;
    int red, green, blue;
    bool left;
    int32_t below;  // pixels below the area's top
};
constexpr TextStyle kNameStyle{20, 8, 300, 255, 255, 0, false, 10};
constexpr TextStyle kOwnScoreStyle{22, 14, 300, 255, 255, 110, false, 10};
constexpr TextStyle kScoreStyle{22, 14, 600, 255, 255, 110, false, 10};
constexpr TextStyle kMessageStyle{15, 8, 250, 255, 255, 0, true, 0};

std::string BoxName(int32_t box, const char* part) { return "player" + std::to_string(box) + part; }
std::string NameArea(int32_t box) { return "player name" + std::to_string(box); }
std::string MessageLine(int32_t line) { return "msg line " + std::to_string(line); }

// Built anew for each message, with the player table borrowed from the page. Slot 0 of the table
// is the own player. A step changes that slot and sets the change flag, and Finish then copies the
// slot to the world and sends it.
class NetworkScreen {
public:
    NetworkScreen(CMenuPage* page, CGameWorld* world)
        : page_(page), world_(world), table_(dynamic_cast<NetworkPlayerTable*>(page->screenData.get())) {}

    int Run(int32_t message, const HotSpotHit* hit, int32_t value);

private:
    bool OwnDaduz() const { return ElementFrame(page_, "player1 AC") >= kFirstDaduzFrame; }
    // This is a copy, so a change reaches the table only through SetOwn. Without a table it is an
    // empty player.
    NetworkPlayer Own() const { return table_ ? table_->Player(0) : NetworkPlayer{}; }
    void SetOwn(const NetworkPlayer& own) {
        if (table_) table_->SetOwnPlayer(own);
    }

    void TakeOverAsHost();
    void Enter();
    void Click(const HotSpotHit* hit);
    void Hover(const HotSpotHit* hit);
    void Key(int32_t key);
    void ShowPlayers();
    void Finish();

    void Launch();
    void StepAircraft(bool up);
    void StepCentre(bool up);
    void StepWing(bool up);
    void ChooseSite(const LaunchSite& site, int32_t index);
    void ReleaseSites();
    void SendMessageLine();
    void DrawChatLines();

    void Clear(const std::string& area);
    void Write(const std::string& area, const char* text, const TextStyle& style);
    void SendRequest() const;

    CMenuPage* const page_;
    CGameWorld* const world_;
    NetworkPlayerTable* table_;
    platform::Surface* work_ = nullptr;
    platform::Surface* blank_ = nullptr;
    bool change_ = false, leaving_ = false;
};

// Prepares the table and the surfaces, hands the message to its method and runs Finish only if
// something changed. It returns 0 only when a surface is missing.
int NetworkScreen::Run(int32_t message, const HotSpotHit* hit, int32_t value) {
    // Only a draw message can create the table, so any other message without one leads back to
    // page 4.
    if (!table_ && message != kMenuDraw) {
        SwitchToPage(page_, kMainMenuPage);
        return 1;
    }
    if (table_ && world_->dplayInfo && world_->dplayInfo->connected && world_->netOwnSlot != 0) TakeOverAsHost();
    work_ = ElementSurface(page_, "player name1");
    // ElementSurface gives the page bitmap for slot 0. That is refused here, since names and
    // scores would then be drawn into the page picture itself.
    if (!work_ || work_ == page_->bitmap.get()) {
        MessageReport("1001-Sel_player: Unable to load work surface");
        return 0;
    }
    blank_ = ElementSurface(page_, "blank name 1");
    if (!blank_ || blank_ == page_->bitmap.get()) {
        MessageReport("1002-selSel_net: Unable to load work surface");
        return 0;
    }
    switch (message) {
        case kMenuDraw: Enter(); break;
        case kMenuClick:
            if (hit) Click(hit);
            break;
        case kMenuHover:
            if (hit) Hover(hit);
            break;
        case kMenuKey: Key(value); break;
        case kMenuNetUpdate:
            if (table_) ShowPlayers();
            break;
        default: break;
    }
    // Leaving the page also relies on this flag, because the connection is shut down in Finish.
    if (change_) Finish();
    if (world_->netSessionEnded) {
        world_->netSessionEnded = 0;
        MessageReport("Interactivity connection lost");
    }
    return 1;
}

// Sends the own slot number in the request; SendScreenRecord adds the addressee and sender.
void NetworkScreen::SendRequest() const {
    platform::MemoryBlock request(kRequestSize);
    request.SetWord(kRequestSlot, uint32_t(world_->netOwnSlot));
    SendScreenRecord(world_, kNetPlayerInfoRequest, kRequestSize, std::move(request));
}

// The world's own choices as the table's slot 0.
NetworkPlayer OwnFromWorld(const CGameWorld* world) {
    NetworkPlayer own;
    own.aircraft = uint32_t(world->netChoice.aircraftType);
    own.centreWeapon = uint32_t(world->netChoice.centerStoreType);
    own.wingWeapon = uint32_t(world->netChoice.wingStoreType);
    own.score = world->netScore;
    // At most 16 characters are copied into a zeroed array of 17, so the name always ends in a
    // zero. The launched flag is left at 0, so a player built here has not launched.
    std::memcpy(own.name, world->playerName, strnlen(world->playerName, NetworkPlayer::kNameLength));
    return own;
}

// Empties the table, enters the own player again from the world and sends the player request once
// more. The reset has to come first, or it would undo the own entry.
void NetworkScreen::TakeOverAsHost() {
    table_->Reset();
    table_->SetOwnPlayer(OwnFromWorld(world_));
    SendRequest();
}

void NetworkScreen::Clear(const std::string& area) {
    const int32_t e = PageElement(page_, area.c_str());
    if (e < 0) return;
    // The blank surface is read at the same coordinates that are written on the work surface, so
    // the two must share one layout.
    BltFastRetry(blank_, work_, page_->srcLeft[e][0], page_->srcTop[e][0], page_->srcRight[e][0],
                 page_->srcBottom[e][0], page_->srcLeft[e][0], page_->srcTop[e][0]);
    page_->dirty[e] = 1;
}

// Draws over what is there without wiping it, so callers clear an area before writing new text. An
// element the page lacks is passed over.
void NetworkScreen::Write(const std::string& area, const char* text, const TextStyle& style) {
    const int32_t e = PageElement(page_, area.c_str());
    if (e < 0) return;
    const int32_t top = page_->srcTop[e][0] + style.below;
    SurfaceDrawText(work_, page_->srcLeft[e][0], top, page_->srcRight[e][0], page_->srcBottom[e][0], text, style.height,
                    style.width, style.weight, style.red, style.green, style.blue, style.left ? 1 : 0);
    page_->dirty[e] = 1;
}

// Sets the screen up from the world's own choices: a new table, the own box filled, the other
// boxes emptied until player records arrive.
void NetworkScreen::Enter() {
    world_->gameMode = kModeNetwork;
    if (networkScreenServices) page_->screenData = networkScreenServices->NewPlayerTable();
    // Replacing the page's data destroys the table found by the constructor, so the pointer must
    // be read again.
    table_ = dynamic_cast<NetworkPlayerTable*>(page_->screenData.get());
    SendRequest();
    if (const int32_t e = PageElement(page_, "player1 ready lite"); e >= 0) {
        page_->currentFrame[e] = 0;
        page_->enabled[e] = 1;
        page_->dirty[e] = 1;
    }
    NetworkPlayer own = OwnFromWorld(world_);
    Clear(NameArea(1));
    Write(NameArea(1), own.name, kNameStyle);
    ShowElementFrame(page_, "player1 AC", FrameForAircraftId(kPageId, int32_t(own.aircraft)));
    // The last argument selects the kind of weapon: 0 for centre, 1 for wing.
    ShowElementFrame(page_, "player1 ctr wpn", WeaponFrameForPage(kPageId, int32_t(own.centreWeapon), 0));
    ShowElementFrame(page_, "player1 wing wpn", WeaponFrameForPage(kPageId, int32_t(own.wingWeapon), 1));
    Clear(BoxName(1, " credits"));
    Write(BoxName(1, " credits"), std::to_string(own.score).c_str(), kOwnScoreStyle);
    SetOwn(own);
    // Finish then sends the own record, so the other players hear of this one on arrival.
    change_ = true;
    for (int32_t box = 2; box <= kBoxes; ++box) {
        Clear(NameArea(box));
        Clear(BoxName(box, " credits"));
        SetElementVisible(page_, BoxName(box, " AC").c_str(), false);
    }
    std::memset(world_->playerTexts, 0, sizeof world_->playerTexts);
}

void NetworkScreen::Launch() {
    bool chosen = false;
    // ChooseSite marks the chosen site by setting its picture to frame 1, and this looks for that
    // mark.
    for (const LaunchSite& site : kSites) chosen = chosen || ElementFrame(page_, site.picture) == 1;
    Clear(MessageLine(5));
    if (!chosen) {
        Write(MessageLine(5), ">> Select Launch Site <<", kMessageStyle);
        return;
    }
    PlayMenuSound(kSoundMenuClick);
    Write(MessageLine(5), ">> LAUNCHED <<", kMessageStyle);
    change_ = true;
    NetworkPlayer own = Own();
    // Finish sends this flag to the others and then drops the table.
    own.launched = 1;
    SetOwn(own);
    // A menu result that is already set is not overwritten.
    if (GetMenuResult() == kMenuStay) {
        SetMenuResult(kMenuFly);
        SetPilotSaveFlag(1);
        world_->gameMode = kModeNetwork;
    }
}

// Used before a new site is marked and after each change of aircraft, because the sites a player
// may choose follow from the aircraft's side.
void NetworkScreen::ReleaseSites() {
    for (const LaunchSite& site : kSites)
        if (const int32_t e = PageElement(page_, site.picture); e >= 0) EnableHotspotRun(page_, e, 1);
}

void NetworkScreen::StepAircraft(bool up) {
    PlayMenuSound(kSoundMenuButton);
    const int32_t e = PageElement(page_, "player1 AC");
    if (e < 0) return;
    int32_t frame = 0;
    if (page_->visible[e]) {
        const int32_t now = page_->currentFrame[e];
        // Up from 9 gives 0 and down from 0 gives 9.
        frame = up ? (now >= kLastAircraftFrame ? 0 : now + 1) : (now <= 0 ? kLastAircraftFrame : now - 1);
    }
    ShowElementFrame(page_, "player1 AC", frame);
    NetworkPlayer own = Own();
    own.aircraft = uint32_t(AircraftIdForFrame(kPageId, frame));
    // The new aircraft may not carry the old weapons, so both are dropped.
    own.centreWeapon = own.wingWeapon = 0;
    SetOwn(own);
    // On this page the empty frame is 3 for the centre weapon and 0 for the wing.
    ShowElementFrame(page_, "player1 ctr wpn", 3);
    ShowElementFrame(page_, "player1 wing wpn", 0);
    ReleaseSites();
    change_ = true;
}

// Switches the centre weapon on and off. Frame 1 is USA weapon 4, frame 2 is Daduz weapon 7, frame
// 3 is empty and frame 0 is shown when the weapon is barred.
void NetworkScreen::StepCentre(bool up) {
    if (!IsElementShown(page_, "player1 AC")) return;
    PlayMenuSound(kSoundMenuButton);
    const bool daduz = OwnDaduz();
    const int32_t weaponFrame = daduz ? 2 : 1, weapon = daduz ? 7 : 4;
    const int32_t now = ElementFrame(page_, "player1 ctr wpn");
    int32_t frame = weaponFrame;
    // The weapon's frame leads to 3, and 3 leads back to the weapon's frame set above. The arrows
    // differ only for a Daduz aircraft below frame 2, where the right one moves up by one.
    if (IsElementShown(page_, "player1 ctr wpn")) {
        if (now == weaponFrame)
            frame = 3;
        else if (daduz && up && now >= 0 && now < 2)
            frame = now + 1;
        else if (now != 3)
            frame = 3;
    }
    NetworkPlayer own = Own();
    if (!IsWeaponAllowed(int32_t(own.aircraft), weapon)) {
        ShowElementFrame(page_, "player1 ctr wpn", 0);
        own.centreWeapon = 0;
    } else {
        ShowElementFrame(page_, "player1 ctr wpn", frame);
        // Only the side's own weapon frame counts as carrying it; any other frame stores 0.
        own.centreWeapon = frame == weaponFrame ? uint32_t(weapon) : 0;
    }
    SetOwn(own);
    change_ = true;
}

// Steps the wing weapon through one strip of pictures shared by both sides: frames 1 to 3 for the
// USA, 4 and 5 for Daduz, 0 for empty.
void NetworkScreen::StepWing(bool up) {
    if (!IsElementShown(page_, "player1 AC")) return;
    PlayMenuSound(kSoundMenuButton);
    const bool daduz = OwnDaduz(), shown = IsElementShown(page_, "player1 wing wpn");
    const int32_t now = ElementFrame(page_, "player1 wing wpn");
    int32_t frame = 0, weapon = 0;
    // Going up, Daduz runs 0, 4, 5 and back to 0; going down it runs 0, 5, 4, 0. The USA frames
    // between are jumped over.
    if (daduz) {
        if (!shown)
            frame = up ? 4 : 5;
        else if (up)
            frame = now == 4 ? 5 : now == 5 ? 0 : 4;
        else
            frame = now == 5 ? 4 : now == 0 ? 5 : 0;
        weapon = frame == 4 ? 6 : frame == 5 ? 5 : 0;
    } else {
        if (!shown)
            frame = up ? 1 : 5;
        else if (up)
            frame = now >= 5 ? 0 : now + 1;
        else
            frame = now <= 0 ? 3 : now - 1;
        // Frames 1, 2, 3 stand for weapons 1, 3, 2. Going up from 3 gives frame 4, which has no
        // USA weapon, so the code below shows 0 and the cycle closes.
        weapon = frame == 1 ? 1 : frame == 2 ? 3 : frame == 3 ? 2 : 0;
    }
    NetworkPlayer own = Own();
    if (weapon == 0 || !IsWeaponAllowed(int32_t(own.aircraft), weapon)) {
        ShowElementFrame(page_, "player1 wing wpn", 0);
        own.wingWeapon = 0;
    } else {
        ShowElementFrame(page_, "player1 wing wpn", frame);
        own.wingWeapon = uint32_t(weapon);
    }
    SetOwn(own);
    change_ = true;
}

// Stores the site straight in the world, since a player's table entry has no field for it. The
// change flag is not set, so choosing a site sends nothing by itself.
void NetworkScreen::ChooseSite(const LaunchSite& site, int32_t index) {
    // A site of the other side is ignored.
    if ((site.side == 1) != OwnDaduz()) return;
    world_->netChoice.launchSite = index;
    world_->netChoice.onlineSide = site.side;
    // Released first, so that the mark set below is not undone by it.
    ReleaseSites();
    if (const int32_t e = PageElement(page_, site.picture); e >= 0) {
        page_->currentFrame[e] = 1;
        page_->enabled[e] = 0;
    }
}

void NetworkScreen::Click(const HotSpotHit* hit) {
    const std::string spot = hit->name;
    if (spot == "main") {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page_, hit->target);
        change_ = leaving_ = true;
        return;
    }
    if (spot == "launch tube btn") return Launch();
    for (const bool up : {false, true}) {
        const char* arrow = up ? " rt btn" : " lt btn";
        if (spot == std::string("player1 AC") + arrow) return StepAircraft(up);
        if (spot == std::string("player1 ctr wpn") + arrow) return StepCentre(up);
        if (spot == std::string("player1 wing wpn") + arrow) return StepWing(up);
    }
    for (int32_t i = 0; i < 4; ++i)
        if (spot == kSites[i].picture) return ChooseSite(kSites[i], i);
    // The typed text is kept in the menu module, because this object does not outlast the message.
    MenuModule::NetworkMessageEntry& entry = Menu().networkMessage;
    // A click while a line is being typed does not start it again.
    if (spot == "msg win" && entry.idle) {
        entry.active = 1;
        entry.idle = 0;
        std::snprintf(entry.text, sizeof entry.text, "%s", kPrompt);
        Clear(MessageLine(5));
        Write(MessageLine(5), entry.text, kMessageStyle);
    }
}

void NetworkScreen::Hover(const HotSpotHit* hit) {
    const std::string spot = hit->name;
    bool lit = spot == "main" || spot == "launch tube btn";
    // A site lights only for its own side, the same test that ChooseSite makes.
    for (const LaunchSite& site : kSites)
        if (spot == site.picture) lit = (site.side == 1) == OwnDaduz();
    if (lit) MarkElement(page_, hit->name, 1);
}

void NetworkScreen::DrawChatLines() {
    for (int32_t line = 1; line <= 4; ++line) {
        Clear(MessageLine(line));
        Write(MessageLine(line), world_->playerTexts[4 - line], kMessageStyle);
    }
}

// Ends the entry, adds the line to the own screen and sends it on the channel of the player's
// side.
void NetworkScreen::SendMessageLine() {
    MenuModule::NetworkMessageEntry& entry = Menu().networkMessage;
    entry.active = 0;
    entry.idle = 1;
    Clear(MessageLine(5));
    auto& lines = world_->playerTexts;
    // Seven texts move up one place and the oldest, at index 7, is lost. The ranges overlap, which
    // is why this is a memmove.
    std::memmove(lines[1], lines[0], sizeof lines[0] * 7);
    // The prompt is skipped here and in the record sent below.
    std::snprintf(lines[0], sizeof lines[0], "%s", entry.text + kPromptLength);
    DrawChatLines();
    if (networkScreenServices)
        SendScreenRecord(world_, kNetChat, kChatRecordSize,
                         networkScreenServices->ChatRecord(world_->playerName,
                                                           OwnDaduz() ? kChatChannelDaduz : kChatChannelUsa,
                                                           entry.text + kPromptLength));
    change_ = true;
    // Emptied last, because both the own screen and the record read this text.
    entry.text[0] = '\0';
}

// Handles typing only after a click on the message window has started an entry.
void NetworkScreen::Key(int32_t key) {
    MenuModule::NetworkMessageEntry& entry = Menu().networkMessage;
    if (!entry.active) return;
    const size_t length = strnlen(entry.text, sizeof entry.text);
    if (key == kBackspace) {
        // The prompt itself cannot be deleted, and Enter on a bare prompt does nothing.
        if (length > kPromptLength) entry.text[length - 1] = '\0';
    } else if (key == kEnter) {
        if (length > kPromptLength) SendMessageLine();
    } else if (key >= kBlank && key < 127) {
        // At 29 characters, prompt included, a further letter only makes a sound and a further
        // blank is dropped silently.
        if (length < kMessageLength) {
            entry.text[length] = char(key);
            entry.text[length + 1] = '\0';
        } else if (key != kBlank) {
            PlayMenuSound(kSoundMenuButton);
        }
    }
    // Sending ends the entry, so the line SendMessageLine has just cleared is not written again.
    if (entry.active) {
        Clear(MessageLine(5));
        Write(MessageLine(5), entry.text, kMessageStyle);
    }
}

// Hides every other player's box, then fills boxes from 2 upwards with the table's named players.
// Hiding first removes the boxes of players who have left.
void NetworkScreen::ShowPlayers() {
    for (int32_t box = 2; box <= kBoxes; ++box) {
        if (const int32_t e = PageElement(page_, BoxName(box, " ready lite").c_str()); e >= 0) {
            page_->currentFrame[e] = 0;
            page_->dirty[e] = 1;
        }
        for (const std::string& name : {NameArea(box), BoxName(box, " AC"), BoxName(box, " ctr wpn"),
                                        BoxName(box, " wing wpn"), BoxName(box, " credits")})
            SetElementVisible(page_, name.c_str(), false);
    }
    int32_t box = 2;
    for (int32_t slot = 1; slot < kBoxes; ++slot) {
        const NetworkPlayer p = table_->Player(slot);
        // A slot without a name is free and takes no box: with slots 1 and 3 in use, boxes 2 and 3
        // are filled.
        if (!p.name[0]) continue;
        ShowElementFrame(page_, BoxName(box, " ready lite").c_str(), p.launched ? 1 : 0);
        Clear(NameArea(box));
        SetElementVisible(page_, NameArea(box).c_str(), true);
        Write(NameArea(box), p.name, kNameStyle);
        ShowElementFrame(page_, BoxName(box, " AC").c_str(), FrameForAircraftId(kPageId, int32_t(p.aircraft)));
        ShowElementFrame(page_, BoxName(box, " ctr wpn").c_str(), WeaponFrameForPage(kPageId, int32_t(p.centreWeapon), 0));
        ShowElementFrame(page_, BoxName(box, " wing wpn").c_str(), WeaponFrameForPage(kPageId, int32_t(p.wingWeapon), 1));
        Clear(BoxName(box, " credits"));
        SetElementVisible(page_, BoxName(box, " credits").c_str(), true);
        Write(BoxName(box, " credits"), std::to_string(p.score).c_str(), kScoreStyle);
        ++box;
    }
    DrawChatLines();
}

// Carries the own table entry into the world, sends it, and then lets go of the table if the
// player has launched or is leaving.
void NetworkScreen::Finish() {
    if (!table_) {
        MessageReport("NetMenu: was asked to update network with Null pointer");
        return;
    }
    // Done before the record is built from the world. ShowPlayers leaves out a slot whose name is
    // empty.
    if (leaving_) world_->playerName[0] = '\0';
    const NetworkPlayer own = Own();
    NetChoice& choice = world_->netChoice;
    // The record is made from the world and not from the table, so these copies must come before
    // the send.
    choice.aircraftType = int32_t(own.aircraft);
    choice.centerStoreType = int32_t(own.centreWeapon);
    choice.wingStoreType = int32_t(own.wingWeapon);
    world_->netScore = own.score;
    world_->netLaunched = own.launched;
    if (networkScreenServices)
        SendScreenRecord(world_, kNetPlayerInfo, kPlayerRecordSize, networkScreenServices->PlayerRecord(*world_));
    // A launch drops the table but keeps the connection for the flight; leaving without a launch
    // also shuts the connection down.
    if (own.launched) {
        page_->screenData.reset();
        table_ = nullptr;
    } else if (leaving_) {
        page_->screenData.reset();
        table_ = nullptr;
        if (networkScreenServices && networkScreenServices->Shutdown(world_) != 0)
            MessageReport("NetMenu: Termination of connection failed");
    }
}

}  // namespace

// Only updates the table; the boxes change at the next network update message. A record that comes
// while another page is open is dropped.
void TakeNetworkPlayerRecord(CMenuPage* page, const platform::MemoryBlock* record, CGameWorld* world) {
    auto* table = page ? dynamic_cast<NetworkPlayerTable*>(page->screenData.get()) : nullptr;
    if (table && record) table->Update(*record, world);
}

bool MenuChatChanged(CRadioChat* chat) { return networkScreenServices && chat && networkScreenServices->ChatChanged(chat); }

int Sel_player(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world) {
    return NetworkScreen(page, world).Run(message, hit, value);
}
