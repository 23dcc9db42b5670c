/*
 * Carries the arena exchange from frame to frame. Run drains the process queue, refreshes the
 * world's flags, collects the scene's aircraft, advances the clock and only then exchanges data
 * with the service. Message handlers do not touch aircraft or chat windows: they write into the
 * ArenaState, and later steps of the same frame carry its contents into the slots, the aircraft
 * and the radio chat. The order in Run therefore matters, as each step reads what an earlier one
 * left. A session that is no longer the world's current one stops after draining its queue.
 */
#include "net/arena/arena_session.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/arena_session_factory.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "net/arena/arena_groups.h"
#include "net/arena/damage_state.h"
#include "net/arena/wire_int.h"
#include "net/chat/chat_record.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"
#include "net/online/ftkern.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "net/online/msg_fields.h"
#include "net/online/tk_kern.h"
#include "platform/base/log.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int kSockets = 20;
constexpr int kSocketBuffer = 16000;
constexpr int kPacketSlots = 20;
constexpr double kLeastObjectHit = 1.1;
// The arena map's ten bases, asked for as the indices 4 to 13.
constexpr int kFirstBaseIndex = 4;
// The position in the list is the key: entry 0 answers index 4 and entry 9 answers index 13, so
// reordering it changes which base the map shows.
constexpr int kBaseObjects[] = {54, 552, 572, 630, 868, 135, 288, 436, 662, 656};

int IgnoreDisplayFile(int, NetMsg*) { return 0; }

}  // namespace

CArenaSession::CArenaSession(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeArenaSession, 0, kGroupNetwork) {
    // The handlers see only the ArenaState, so it carries its own pointers to the world and the
    // post office.
    state_.world = world;
    state_.postOffice = postOffice;
    InitNetwork();
}

CArenaSession::~CArenaSession() {
    // The shared pointers are cleared only while they still name this session. If another session
    // has already taken its place, destroying this one must not disconnect the newer one.
    FreePtrNodeList(&collected_);
    if (CurrentArenaSession() == &state_) SetCurrentArenaSession(nullptr);
    CGameWorld* world = World();
    if (world->arenaSession == this) {
        world->arenaSession = nullptr;
        world->arenaDamage = nullptr;
    }
}

void CArenaSession::InitNetwork() {
    SkInit(kSockets, kSocketBuffer);
    PkInit(kPacketSlots);
    tkInit(0, 0);
    cnInit();
    idInit();
    InitArenaGroups();
    ftInit();
    // Set after ftInit, so nothing that call installs for this message can replace the empty
    // handler.
    SetMsgHandler(kFtGroup, ftDISPLAY_FILE, IgnoreDisplayFile);
}

bool CArenaSession::IsWorldSession() const { return World()->arenaSession == this; }

int CArenaSession::Run() {
    CGameWorld* world = World();
    // A session the world has replaced or given up only frees what reaches it.
    if (!IsWorldSession()) {
        ReadMessages(false);
        return 1;
    }
    // 1. - 5.
    ReadMessages(true);
    // A lost connection only sets the flag, in ArenaOnConnectionLost; the mission director hears
    // of it here, at the next frame.
    if (world->netSessionEnded) SendMessage(kGroupMissionDirector, kDirectorEndNow, 0, 0, 0);
    const bool peers = world->dplayInfo && world->dplayInfo->directPlay;
    world->netGame = peers || world->onlineActive ? 1 : 0;
    if (!world->view3DOn) {
        // Outside the 3D view there is no own aircraft. The -1 also keeps ArenaOnExitFlight from
        // ending a flight that is not running, and the aircraft pointers are dropped before their
        // scene can go away.
        state_.slots[0].planeType = -1;
        ForgetPlanes();
    }
    if (!world->onlineActive) return 1;
    // 6.
    CollectPlanes();
    // 7.
    ArenaAdvanceClock(WireInt(double(ExecuteList()->clock) * 1000.0));
    // The clock must already stand at this frame's time, since ArenaNow and ArenaFrameStep give
    // the values set just above. It runs in milliseconds: 12.5 seconds become 12500.
    NetStep();
    UpdateRemotePlanes();
    PostIncomingChat();
    if (!world->view3DOn) return 1;
    // 8. The server owns the player's damage.
    ArenaSlot& own = state_.slots[0];
    // Overwrites the aircraft's own damage every frame with the server's percentage of its limit:
    // 45 % of a limit of 200 gives 90.
    if (auto* aircraft = own.aircraft) aircraft->damage = float(own.damagePercent) * aircraft->damageLimit * 0.01f;
    // 9.
    for (int slot = 1; slot < kArenaSlots; ++slot) {
        if (state_.slots[slot].present)
            PlaceRemotePlane(slot);
        else
            ResetRemotePlane(slot);
    }
    return 1;
}

// Takes messages until one with group 0 comes back, which marks the end of the queue. With
// exchange false the messages are still consumed, but none changes the session or the world; the
// chat case still takes ownership of its block, so the record is freed.
void CArenaSession::ReadMessages(bool exchange) {
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group != kGroupNetwork) continue;
        switch (m.id) {
            case kNetSessionOver:
                if (!exchange) break;
                World()->netSessionEnded = 1;
                SendMessage(kGroupMissionDirector, kDirectorEndNow, 0, 0, 0);
                break;
            case kNetOnlineChatOut: {
                // The session owns the record, whoever reads it.
                const std::unique_ptr<platform::MemoryBlock> block(WordPtr<platform::MemoryBlock>(m.p3));
                ChatRecord record;
                if (!exchange || !ReadChatRecord(block.get(), record)) break;
                outgoingChannel_ = record.channel;
                CopyText(outgoingText_, sizeof outgoingText_, record.text);
                CopyText(outgoingRecipient_, sizeof outgoingRecipient_, record.recipientName);
                platform::DebugPrintf("Outgoing: %d  %s\n", outgoingChannel_, outgoingText_);
                break;
            }
            case kNetTargetDamageReport: {
                const auto object = int32_t(uint32_t(m.p1));
                // Cut to a signed 32-bit number first, so that a value such as 0xFFFFFFFF becomes
                // -1 and fails the range check instead of indexing the table.
                if (!exchange || object < 0 || object >= kFieldObjects) break;
                // At least 1; what a byte cannot carry is sent as 255 anyway.
                state_.pendingObjectHits[object] =
                    platform::TruncateClamped<int>(std::max(double(WordFloat(m.p2)), kLeastObjectHit), 1, 255, 1);
                break;
            }
            default: break;
        }
    }
}

// Gathers the aircraft once per scene and returns early while the scene is the same. The player's
// aircraft goes to slot 0, the others to slots 1 upwards in list order; those beyond slot 31 get
// no slot.
void CArenaSession::CollectPlanes() {
    CGameWorld* world = World();
    if (!world->view3DOn) return;
    auto* scene = static_cast<CSceneObject*>(world->FindObjectByType(kTypeScene));
    if (!scene || scene == collectedScene_) return;
    ForgetPlanes();
    collectedScene_ = scene;
    collected_ = scene->CollectObjectsByMask(kCategoryAircraft);
    int next = 1;
    for (ObjectNode* node = collected_; node; node = node->next) {
        // The category mask may also bring objects of another class, and these must not use up a
        // slot.
        auto* aircraft = dynamic_cast<CPlaneObject*>(node->object);
        if (!aircraft) continue;
        if (aircraft->human)
            state_.slots[0].aircraft = aircraft;
        else if (next < kArenaSlots)
            state_.slots[next++].aircraft = aircraft;
    }
}

// Forgetting the scene as well makes the next CollectPlanes gather anew, even if it finds the same
// scene object.
void CArenaSession::ForgetPlanes() {
    FreePtrNodeList(&collected_);
    collectedScene_ = nullptr;
    for (ArenaSlot& slot : state_.slots) slot.aircraft = nullptr;
}

void CArenaSession::UpdateRemotePlanes() {
    // Must precede the poll, because handlers called from it find their tables through this
    // pointer and drop what arrives without it.
    SetCurrentArenaSession(&state_);
    SkPoll(0);
    ArenaSlot& own = state_.slots[0];
    // The handler stores only the raw mask. It is turned into a percentage here and then cleared,
    // so one report is applied once; a mask with three bits set gives 9 %.
    if (state_.pendingOwnDamageMask) {
        own.damagePercent = DamagePercentOfMask(state_.pendingOwnDamageMask);
        state_.pendingOwnDamageMask = 0;
    }
    for (int i = 0; i < kRemotePlanes; ++i) {
        RemotePlane& plane = state_.remote[i];
        // A player who has joined but sent no position yet is treated like an empty slot, so no
        // aircraft is placed from blank data.
        if (plane.present && plane.hasData) {
            StepRemotePlane(plane);
            ApplyRemoteState(state_.slots[i + 1], plane);
        } else {
            ResetRemoteSlot(state_.slots[i + 1]);
        }
    }
}

// Runs after the poll, so a line received in this frame is passed on in the same frame.
void CArenaSession::PostIncomingChat() {
    CGameWorld* world = World();
    for (int line = 0; line < kChatLines; ++line) {
        char* text = state_.chatLines[line];
        if (!text[0]) continue;
        const int channel = state_.chatChannels[line];
        platform::DebugPrintf("Incoming: %d  %s\n", channel, text);
        // Only the radio chat frees the record: without one the line goes.
        if (world->radioChat)
            DeliverRecord(
                *PostOffice(), kGroupNetwork, kNetOnlineChatIn, chat_record::kSize, 0,
                std::make_unique<platform::MemoryBlock>(BuildChatRecord(kNetOnlineChatIn, " ", "", channel, text)));
        // An empty text marks the line as free for ArenaAddChatLine. Since this loop empties every
        // line, filling the first free one keeps the lines in order of arrival.
        text[0] = 0;
    }
}

int CArenaSession::GetPlayerState(int slot, float* x, float* y, float* z, int* side) const {
    if (slot < 1 || slot >= kArenaSlots || !state_.slots[slot].present) return 0;
    const ArenaSlot& s = state_.slots[slot];
    *x = s.position[0];
    *y = s.position[1];
    *z = s.position[2];
    *side = s.side;
    return 1;
}

bool CArenaSession::GetObjectDamage(int index, uint32_t* value) {
    const int count = int(std::size(kBaseObjects));
    // Index 5 reads object 552, while index 14 is taken as object 14 itself. Objects 4 to 13
    // cannot be asked for by their own numbers, as these indices mean bases.
    const int object =
        index >= kFirstBaseIndex && index < kFirstBaseIndex + count ? kBaseObjects[index - kFirstBaseIndex] : index;
    if (object < 1 || object >= kFieldObjects) return false;
    *value = uint32_t(state_.objectDamage[object]);
    return true;
}

ArenaSessionParts MakeArenaSession(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    auto* session = new CArenaSession(world, executeList, postOffice);
    // All three parts are the same object, so there is one object to destroy, not three.
    return {session, session, session};
}

int LoginArenaSession(CArenaSession* session) { return session->Login(); }
