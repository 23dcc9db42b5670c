/*
 * Runs a peer session frame by frame. Run reads the posts, does the menu duties, drops the records
 * delivered in the last frame, advances the network clock and then drains the inbox. Each player's
 * record passes Refusal before it can touch the clock or the player slots, and those outside the
 * clock and join group are posted by their address in delivered_. The lag measured from plane
 * updates sets the rate at which the clock advances in later frames. Blocks posted by the session
 * module pass through adopted_ and adoptedBefore_, which own them.
 */
#include "net/dplay/multiplayer_obj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "net/dplay/multiplayer_menu.h"
#include "net/dplay/multiplayer_records.h"
#include "platform/base/log.h"
#include "render/scene/aircraft_view.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/world_object.h"

namespace rec = mp_record;

namespace {
constexpr uint32_t kCategoryAircraft = 1;
constexpr float kMinRate = 0.95f, kMaxRate = 1.05f;
}  // namespace

// lastFrame_ starts at the current clock, so the first AdvanceClock adds only the time since
// construction and not the whole running time.
CMultiplayerObj::CMultiplayerObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                 const MultiplayerSessionHooks& hooks)
    : CProcess(world, executeList, postOffice, kTypeMultiplayer, 0, kGroupNetwork),
      hooks_(hooks),
      lastFrame_(executeList->clock) {}

CMultiplayerObj::~CMultiplayerObj() {
    // A flight can end in the frame that posted a player's departure: what is still queued is
    // freed here with the process.
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (HandedOver(m)) adopted_.emplace_back(WordPtr<platform::MemoryBlock>(m.p3));
}

// The constructor's default argument copies multiplayerSessionHooks at this call, so hooks
// installed later do not reach the process.
CProcess* MakeMultiplayerProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new CMultiplayerObj(world, executeList, postOffice);
}

int CMultiplayerObj::Run() {
    CGameWorld* world = World();
    const float now = ExecuteList()->clock;
    ReadMessages();
    if (!world->missionMode) MenuDuties(now);

    // Ends the life of the records posted in the last frame; a receiver that kept a p3 pointer
    // must not use it from here on.
    for (int i = 0; i < deliveredCount_; ++i) delivered_[i] = Delivered{};
    deliveredCount_ = 0;
    // The move frees the blocks taken in the run before and keeps those ReadMessages has just
    // taken for one more frame, so that other receivers of the same post can still read them.
    adoptedBefore_ = std::move(adopted_);
    adopted_.clear();

    // The clock advances before the inbox is drained, so OnPlaneUpdate measures lag against this
    // frame's time.
    AdvanceClock(now);

    const bool inUse = world->dplayInfo && world->dplayInfo->directPlay;
    // Set after MenuDuties has run, so the periodic roll call goes by the session state of the
    // frame before.
    sessionInUse_ = inUse;
    if (inUse) DrainInbox(now);

    world->dplayActive = inUse ? 1 : 0;
    world->netGame = world->dplayActive || world->onlineActive ? 1 : 0;
    // Each machine's aircraft are numbered by its slot in a peer-session game; the numbering
    // stays as it was for the whole of a flight.
    if (!world->missionMode) {
        world->netSlotBase = inUse ? world->netOwnSlot : 0;
        world->netSlotsPerMachine = inUse ? 1 : 4;
    }
    return 1;
}

// Compares addresses, not contents: a record this process posted itself points into delivered_.
bool CMultiplayerObj::OwnDelivery(MsgWord record) const {
    for (const Delivered& d : delivered_)
        if (record == PtrWord(&d.block)) return true;
    return false;
}

// Records posted by TakeRecord use the same group and the same player id kind as the session
// module's posts. Their blocks are members of delivered_ and were not made with new, so adopting
// one would delete memory that this array owns.
bool CMultiplayerObj::HandedOver(const PostedMessage& m) const {
    return m.group == kGroupNetwork && m.p3 &&
           (m.id == kNetSessionError || (m.id == kNetPlayerInfo && !OwnDelivery(m.p3)));
}

void CMultiplayerObj::ReadMessages() {
    CGameWorld* world = World();
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group != kGroupNetwork) continue;
        const bool handedOver = HandedOver(m);
        // Taking ownership first keeps the block alive for the branches below, which read it
        // through m.p3 or adopted_.back().
        if (handedOver) adopted_.emplace_back(WordPtr<platform::MemoryBlock>(m.p3));
        if (m.id == kNetSessionOver) {
            world->netSessionEnded = 1;
            SendMessage(kGroupMissionDirector, kDirectorEndNow, 0, 0, 0);
        } else if (m.id == kNetSessionError) {
            const platform::MemoryBlock* text = WordPtr<platform::MemoryBlock>(m.p3);
            if (text && !text->empty()) {
                const char* bytes = reinterpret_cast<const char*>(text->data());
                // The text may lack a terminator, so its length is bounded by the block. It is
                // passed as an argument to "%s", so a percent sign in it is printed as it stands.
                MessageReport("%s", std::string(bytes, strnlen(bytes, text->size())).c_str());
            }
            if (world->developerMode && hooks_.reportError) hooks_.reportError(uint32_t(m.p1));
        } else if (handedOver && m.id == kNetPlayerInfo) {
            const platform::MemoryBlock& block = *adopted_.back();
            if (rec::Int(block, rec::kInfoSlot) == rec::kSlotLeft) playerSlots_.erase(block.Word(NetMessageBlock::kSender));
        }
    }
}

void CMultiplayerObj::MenuDuties(float now) {
    CGameWorld* world = World();
    DPlayInfo* info = world->dplayInfo;
    if (info && info->connected && world->netOwnSlot > 0) {
        // A player that took the host over moves its entry to the host's place.
        NetPlayers& table = world->netPlayers;
        // The player's entry moves down by its own slot number: with own slot 2, entry 2 becomes
        // entry 0. An entry below the shift stays where it is, as its target would be negative.
        const int32_t shift = world->netOwnSlot;
        for (int i = 0; i < kNetPlayerSlots; ++i) {
            if (table.ids[i] != info->playerId || !table.inUse[i]) continue;
            if (i - shift >= 0) {
                table.inUse[i] = 0;
                table.inUse[i - shift] = 1;
                table.ids[i - shift] = info->playerId;
            }
            break;
        }
        // The other players' entries are marked unused but keep their ids.
        for (int i = 0; i < kNetPlayerSlots; ++i)
            if (table.ids[i] != info->playerId) table.inUse[i] = 0;
        // Zero makes the condition above false, so the takeover runs once.
        world->netOwnSlot = 0;
        SendRollCall();
        // 0.1 s is the lag at which SetLag gives a rate of 1.
        SendHostClock(0.1f);
    }
    // OnPlayerInfo also resets lastRollCall_, so a roll call goes out only after five seconds
    // without a player record or an earlier periodic call.
    if (now - lastRollCall_ > kRollCallSeconds && sessionInUse_) {
        SendRollCall();
        lastRollCall_ = now;
    }
}

void CMultiplayerObj::AdvanceClock(float now) {
    CGameWorld* world = World();
    world->netClockPrevious = world->netClock;
    // Real time is scaled by the rate: a frame of 0.020 s at rate 1.05 moves the network clock by
    // 0.021 s.
    SetClock(double(world->netClock) + double(now - lastFrame_) * world->netTiming.rate);
    lastFrame_ = now;
}

void CMultiplayerObj::DrainInbox(float now) {
    // One look over the slots can miss one filled behind it and then meet a later record; every
    // record up to the newest seen was published before it, so a second look finds them all.
    bool any = false;
    // Arrival numbers are compared by their signed difference, which keeps the order when the
    // counter wraps: 2 counts as newer than 0xFFFFFFFF, since the difference is 3.
    uint32_t newest = 0;
    for (DPlayInboxSlot& slot : World()->dplayInbox)
        if (slot.taken.load(std::memory_order_acquire) && (!any || int32_t(slot.arrival - newest) > 0)) {
            newest = slot.arrival;
            any = true;
        }
    if (!any) return;
    DPlayInboxSlot* waiting[kDPlayInboxSlots];
    int count = 0;
    // Records that arrived after the newest one seen are left for the next frame; taking them now
    // could overtake an earlier record this look has passed by.
    for (DPlayInboxSlot& slot : World()->dplayInbox)
        if (slot.taken.load(std::memory_order_acquire) && int32_t(slot.arrival - newest) <= 0) waiting[count++] = &slot;
    std::sort(waiting, waiting + count,
              [](const DPlayInboxSlot* a, const DPlayInboxSlot* b) { return int32_t(a->arrival - b->arrival) < 0; });
    for (int i = 0; i < count; ++i) {
        DPlayInboxSlot& slot = *waiting[i];
        // Data and both ids are taken out before the slot is released, because a writer may refill
        // it at once.
        platform::MemoryBlock block = std::move(slot.data);
        const uint32_t from = slot.from, to = slot.to;
        slot.taken.store(0, std::memory_order_relaxed);
        // The release store comes last, so a writer that acquires free also sees taken cleared and
        // the data moved out.
        slot.free.store(1, std::memory_order_release);
        TakeRecord(std::move(block), from, to, now);
    }
}

// Player 0 never matches, because the hook returns 0 when it knows no host.
bool CMultiplayerObj::FromSessionHost(uint32_t player) const {
    return hooks_.sessionHost && player != 0 && hooks_.sessionHost(World()) == player;
}

// The checks run in a fixed order: the size test comes before the fields are read, so the offsets
// used in the switch lie inside the record. For a plane update the time at bytes 100 to 103 fits
// in the minimum of 120. The sender word must match the id the inbox gave, since later code takes
// the sender from either.
const char* CMultiplayerObj::Refusal(const platform::MemoryBlock& b, uint32_t from) const {
    const uint32_t kind = b.Word(NetMessageBlock::kNetId);
    const size_t size = rec::MinimumSize(kind);
    if (size == 0) return "unknown kind";
    if (b.size() < size) return "short";
    if (b.Word(NetMessageBlock::kSender) != from) return "sender word not its own";
    const uint32_t to = b.Word(NetMessageBlock::kAddressee);
    if (to != 0 && to != World()->dplayInfo->playerId) return "addressed to another player";
    auto finite = [&b](std::initializer_list<size_t> offsets) {
        for (size_t offset : offsets)
            if (!std::isfinite(rec::Float(b, offset))) return false;
        return true;
    };
    switch (kind) {
        case kNetPlayerInfo:
            if (!finite({rec::kInfoPosition, rec::kInfoPosition + 4, rec::kInfoPosition + 8})) return "bad position";
            break;
        case kNetPosition:
            if (!finite({rec::kUpdateTime})) return "bad time";
            break;
        case kNetClockRequest:
            if (!finite({rec::Word(3)})) return "bad time";
            break;
        case kNetClockAnswer:
            if (!clockRequestOut_) return "clock answer without a request";
            if (!finite({rec::Word(3), rec::Word(4)})) return "bad time";
            break;
        case kNetHostClock:
            if (!FromSessionHost(from)) return "host clock not from the host";
            if (!finite({rec::Word(3), rec::Word(4)})) return "bad time";
            break;
        case kNetJoinResponse:
            if (!finite({rec::Word(3), rec::Word(4), rec::Word(6)})) return "bad time";
            break;
        case kNetAssignSlot: {
            if (!FromSessionHost(from)) return "slot not from the host";
            if (!finite({rec::Word(3)})) return "bad time";
            const int32_t slot = rec::Int(b, rec::Word(4)), base = rec::Int(b, rec::Word(5));
            // Slot 0 is refused as an assignment, while a base of 0 is accepted.
            if (slot < 1 || slot >= kNetPlayerSlots || base < 0 || base >= kNetPlayerSlots) return "bad slot";
            break;
        }
        case kNetNewHost:
            if (!FromSessionHost(from)) return "new host not the session's";
            break;
        default: break;
    }
    return nullptr;
}

void CMultiplayerObj::TakeRecord(platform::MemoryBlock block, uint32_t from, uint32_t to, float now) {
    CGameWorld* world = World();
    // System messages have no player header, so they go to the hook before any record check.
    if (from == 0) {
        if (hooks_.handleSystemMessage) hooks_.handleSystemMessage(world, block.data(), block.size());
        return;
    }
    const uint32_t kind = block.Word(NetMessageBlock::kNetId);
    if (const char* why = Refusal(block, from)) {
        ++dropped_;
        platform::DebugPrintf("Dropped record %u from %X: %s\n", kind, from, why);
        return;
    }
    if (kind != kNetPosition) platform::DebugPrintf("RCV - %d from %X to %X\n", int(kind), from, to);
    if (kind >= kNetClockRequest && kind <= kNetRollCall) {
        HandleGameMessage(kind, to, from, block, world);
        return;
    }
    if (kind == kNetPosition) OnPlaneUpdate(block);
    if (kind == kNetPlayerInfo) OnPlayerInfo(block, from, now);
    // At most 30 records are posted in a frame. One beyond that has already updated the lag or the
    // player slots above, but no other process receives it.
    if (deliveredCount_ == int(std::size(delivered_))) return;
    Delivered& d = delivered_[deliveredCount_++];
    d.block = std::move(block);
    d.kind = kind;
    // The posted address stays valid because delivered_ is a fixed array; a container that grows
    // could move its elements under the receivers.
    PostOffice()->Deliver(kGroupNetwork, kind, to, from, PtrWord(&d.block));
}

void CMultiplayerObj::OnPlaneUpdate(const platform::MemoryBlock& block) {
    CGameWorld* world = World();
    const double d = double(world->netClock) - double(rec::Float(block, rec::kUpdateTime));
    if (world->dplayInfo->connected && (std::fabs(d) > 1.0 || rec::Int(block, rec::kUpdateSlot) == 0))
        SendHostClock(world->netTiming.interval);
    // A running average that gives each update a twentieth of the weight: a lag of 0.1 s and a
    // difference of 0.5 s give 0.12 s. The clamp limits what one stray time stamp can add to 0.25
    // s.
    SetLag(0.95 * world->netTiming.interval + 0.05 * std::clamp(d, -5.0, 5.0));
}

void CMultiplayerObj::OnPlayerInfo(const platform::MemoryBlock& block, uint32_t sender, float now) {
    CGameWorld* world = World();
    lastRollCall_ = now;
    const int32_t claimed = rec::Int(block, rec::kInfoSlot);
    if (claimed >= 0 && claimed < kNetPlayerSlots) playerSlots_[sender] = claimed;
    if (claimed == rec::kSlotLeft) playerSlots_.erase(sender);
    // A claim below the base is moved up by it: with a base of 4, claim 1 names entry 5 and claim
    // 6 stays 6. An empty name leaves the stored one alone.
    const int32_t slot = claimed < world->netNameSlotBase ? claimed + world->netNameSlotBase : claimed;
    if (slot < 0 || slot >= kNetNameSlots || block.data()[rec::kInfoName] == 0) return;
    rec::CopyName(block, rec::kInfoName, rec::kInfoNameField, world->playerNames[slot], sizeof world->playerNames[slot]);
}

int32_t CMultiplayerObj::SlotOfPlayer(uint32_t player) const {
    const DPlayInfo* info = World()->dplayInfo;
    if (info && player == info->playerId && player != 0) return World()->netOwnSlot;
    const auto it = playerSlots_.find(player);
    return it == playerSlots_.end() ? -1 : it->second;
}

// AdvanceClock adds to the old value, so a NaN stored once would never leave the clock; a refused
// value keeps the last good time.
void CMultiplayerObj::SetClock(double t) {
    if (rec::FiniteFloat(t)) World()->netClock = float(t);
}

void CMultiplayerObj::SetLag(double lag) {
    if (!rec::FiniteFloat(lag)) return;
    NetTiming& timing = World()->netTiming;
    timing.interval = float(lag);
    // Steers the lag towards 0.1 s: a clock further ahead than that runs slower, one behind runs
    // faster. A lag of 2.1 s gives a rate of 0.98; the clamp keeps the correction within five
    // percent.
    const double rate = 1.0 + 0.01 * (0.1 - lag);
    timing.rate = float(std::clamp(rate, double(kMinRate), double(kMaxRate)));
}

// Reads dplayInfo without a check, so it may be called only while a session exists.
platform::MemoryBlock CMultiplayerObj::NewRecord(uint32_t kind, size_t size, uint32_t addressee) const {
    platform::MemoryBlock b(size);
    b.SetWord(NetMessageBlock::kNetId, kind);
    b.SetWord(NetMessageBlock::kAddressee, addressee);
    b.SetWord(NetMessageBlock::kSender, World()->dplayInfo->playerId);
    return b;
}

void CMultiplayerObj::Send(uint32_t kind, platform::MemoryBlock block, uint32_t destination) {
    // The size is read before the call, because arguments are evaluated in no fixed order and the
    // block may already be moved from.
    const uint32_t size = uint32_t(block.size());
    NetSend(kGroupNetwork, kind, size, destination, std::move(block));
}

void CMultiplayerObj::SendHostClock(float lag) {
    platform::MemoryBlock b = NewRecord(kNetHostClock, rec::MinimumSize(kNetHostClock), 0);
    rec::PutFloat(b, rec::Word(3), World()->netClock);
    rec::PutFloat(b, rec::Word(4), lag);
    Send(kNetHostClock, std::move(b), 0);
}

void CMultiplayerObj::SendRollCall() {
    Send(kNetRollCall, NewRecord(kNetRollCall, rec::MinimumSize(kNetRollCall), 0), 0);
}

void CMultiplayerObj::SendPlayerInfo() {
    const CGameWorld& world = *World();
    platform::MemoryBlock b = CMultiplayerMenu::ToBlob(world);
    // The same far position that GetHumanPlanePosition returns when it finds no aircraft, so
    // receivers see one value for both cases.
    Vector3 at{-1000000.0f, -1000000.0f, -20000.0f};
    if (world.netLaunched) at = GetHumanPlanePosition(&world);
    rec::PutFloat(b, rec::kInfoPosition, at.x);
    rec::PutFloat(b, rec::kInfoPosition + 4, at.y);
    rec::PutFloat(b, rec::kInfoPosition + 8, at.z);
    Send(kNetPlayerInfo, std::move(b), 0);
}

void CMultiplayerObj::ClearPresentFlags() {
    for (uint32_t& present : World()->netPlayers.inUse) present = 0;
}

Vector3 GetHumanPlanePosition(const CGameWorld* world) {
    Vector3 at{-1000000.0f, -1000000.0f, -20000.0f};
    const auto* scene = dynamic_cast<const CSceneObject*>(world->FindObjectByType(kTypeScene));
    if (!scene) return at;
    ObjectNode* aircraft = scene->CollectObjectsByMask(kCategoryAircraft);
    for (ObjectNode* node = aircraft; node; node = node->next) {
        const auto* view = dynamic_cast<const AircraftView*>(node->object);
        if (view && view->IsHuman()) {
            at = node->object->position;
            // Leaves the loop rather than the function, because the collected node list must still
            // be freed below.
            break;
        }
    }
    FreePtrNodeList(&aircraft);
    return at;
}
