#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/kernel/process.h"
#include "app/math/vector_math.h"

// What the multiplayer process needs of the peer-session module, which sits beside it: the
// program installs it once at start-up; unset, system messages are dropped and no record that
// only the host may send is believed.
struct MultiplayerSessionHooks {
    // A system message of the session (sender 0), on the main thread.
    void (*handleSystemMessage)(CGameWorld* world, const uint8_t* data, size_t size) = nullptr;
    // The player the session layer now takes for the session's host; 0 when it knows none.
    uint32_t (*sessionHost)(CGameWorld* world) = nullptr;
    // Names a session error's code for the developer.
    void (*reportError)(uint32_t code) = nullptr;
};
inline MultiplayerSessionHooks multiplayerSessionHooks;

// The process that runs a peer-session game from frame to frame, in the menus and in flight:
// it drains the world's inbox in arrival order, checks every record before anything reads it,
// answers the clock and join records (net ids 4 to 9) itself and re-posts every other record on
// group 0x40000 with its net id as the id, p1 the addressee, p2 the sender and p3 the record (a
// const platform::MemoryBlock*, valid until the process runs again). It also keeps the shared
// network clock, which every flight steps by.
//
// The peer-session module's own posts on group 0x40000 hand their blocks over: the block of a
// departed player (id 0, slot -99) and the text of an error (id 17) are platform::MemoryBlock*
// made with new, which this process takes when it reads them and frees a frame later.
class CMultiplayerObj : public CProcess {
public:
    static constexpr float kRollCallSeconds = 5.0f;

    CMultiplayerObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                    const MultiplayerSessionHooks& hooks = multiplayerSessionHooks);
    ~CMultiplayerObj() override;

    int Run() override;
    // Net ids 4 to 9 from `sender`; only while a session exists.
    void HandleGameMessage(uint32_t kind, uint32_t receiver, uint32_t sender, const platform::MemoryBlock& block,
                           CGameWorld* world);
    // Asks `player` for its clock (net id 4); its answer is believed only while the request is out.
    void RequestClock(uint32_t player);

    // The slot a player's records speak for, from its player records and, on the host, the
    // slots it gave; -1 for a player not heard of.
    int32_t SlotOfPlayer(uint32_t player) const;
    uint64_t DroppedRecords() const { return dropped_; }
    bool SlotReceived() const { return slotReceived_; }

private:
    struct Delivered {
        platform::MemoryBlock block;
        uint32_t kind = 999;
    };

    void ReadMessages();
    void MenuDuties(float now);
    void AdvanceClock(float now);
    void DrainInbox(float now);
    void TakeRecord(platform::MemoryBlock block, uint32_t from, uint32_t to, float now);
    // Why a record taken from the inbox may not be read, or null when it may.
    const char* Refusal(const platform::MemoryBlock& block, uint32_t from) const;
    bool FromSessionHost(uint32_t player) const;
    bool OwnDelivery(MsgWord record) const;
    // Whether the message carries a block the session module posted, which this process frees.
    bool HandedOver(const PostedMessage& m) const;

    void OnPlaneUpdate(const platform::MemoryBlock& block);
    void OnPlayerInfo(const platform::MemoryBlock& block, uint32_t sender, float now);
    void AnswerClockRequest(const platform::MemoryBlock& block, uint32_t sender);
    void TakeClockAnswer(const platform::MemoryBlock& block, uint32_t sender);
    void TakeHostClock(const platform::MemoryBlock& block, uint32_t sender);
    void TakeJoinAnswer(const platform::MemoryBlock& block, uint32_t sender);
    void TakeSlot(const platform::MemoryBlock& block, uint32_t sender);
    // The entry of the player table given to a joiner, or -1 when none is free; true in
    // `announce` when the joiner has to be told.
    int32_t PlaceJoiner(uint32_t joiner, uint32_t ownSlot, bool* announce);

    platform::MemoryBlock NewRecord(uint32_t kind, size_t size, uint32_t addressee) const;
    void Send(uint32_t kind, platform::MemoryBlock block, uint32_t destination);
    void SendHostClock(float lag);
    void SendPlayerInfo();
    void SendRollCall();
    void ClearPresentFlags();

    // The clock's values are only ever set to finite floats.
    void SetClock(double t);
    void SetLag(double lag);

    MultiplayerSessionHooks hooks_;
    float lastFrame_;
    float lastRollCall_ = 0.0f;
    bool slotReceived_ = false;
    bool sessionInUse_ = false;  // a session existed in the last frame
    bool clockRequestOut_ = false;
    Delivered delivered_[30];
    int deliveredCount_ = 0;
    // The blocks of the session module's posts: those taken in this frame, and those of the last.
    std::vector<std::unique_ptr<platform::MemoryBlock>> adopted_, adoptedBefore_;
    std::unordered_map<uint32_t, int32_t> playerSlots_;
    uint64_t dropped_ = 0;
};

// The position of the first aircraft of the scene that a player flies; far below the world
// when there is none.
Vector3 GetHumanPlanePosition(const CGameWorld* world);

// The maker the set-up process calls once at start-up.
CProcess* MakeMultiplayerProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
