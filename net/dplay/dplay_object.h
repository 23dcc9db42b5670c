#pragma once
// The module's insides, shared by its files: the session object the world's DPlayInfo holds,
// and the steps the dialogs, the receive thread and the system messages are made of.
#include <cstdint>
#include <string>
#include <vector>

#include "app/kernel/post_office.h"
#include "platform/base/memory_block.h"
#include "platform/dialog/dialog.h"
#include "platform/net/peer_session.h"

class CGameWorld;
namespace platform {
class Event;
}  // namespace platform

// The session object: a peer session, and the guaranteed send the post office asks for.
class DPlayObject final : public PeerSender {
public:
    bool SendGuaranteed(uint32_t fromPlayer, uint32_t toPlayer, const uint8_t* data, size_t size) override {
        return session.Send(fromPlayer, toPlayer, data, size) == platform::PeerResult::Ok;
    }
    platform::PeerSession session;
};

// Null when the object could not be made (its thread could not start).
DPlayObject* DPlayCreate();
// Closes and deletes the world's object; the holder is empty afterwards.
void DPlayRelease(CGameWorld* world);
// The world's object, or null.
DPlayObject* DPlayObjectOf(CGameWorld* world);

// The largest record the games send is 1,116 bytes; the layer carries at most 4,096.
inline constexpr size_t kDPlayMinMessage = 4;
inline constexpr size_t kDPlayMaxMessage = 4096;

void DPlayReceiveThread(CGameWorld* world, platform::Event* receive, platform::Event* kill);
// Takes every message the session holds into the inbox; `arrival` numbers them.
void DPlayReceiveMessages(CGameWorld* world, platform::Event* kill, uint32_t* arrival);
// False when every slot was in use: the message is dropped with its block.
bool DPlayQueueMessage(CGameWorld* world, uint32_t from, uint32_t to, platform::MemoryBlock data, uint32_t* arrival);

// Posts id 17 with the code and the text.
void DPlayPostError(CGameWorld* world, int32_t code, const std::string& text);
// The user name the sessions are named after: the system's, "unknown" when it cannot be read
// or is longer than 40 characters.
std::string DPlaySystemUserName();
// Copies a name into one of the world's 100-byte texts, cut to 99 bytes.
void DPlayCopyName(char (&into)[100], const std::string& name);
// Gives the world the system's user name when it has none yet.
void DPlayEnsureUserName(CGameWorld* world);
// Opens a session of at most `maxPlayers` as its host, with the local player.
int32_t DPlayOpenSession(CGameWorld* world, uint32_t maxPlayers);
// Marks the player-table entries first..last present with the own DPID.
void DPlayMarkPresent(CGameWorld* world, int first, int last);

// The session lists of dialogs 124 and 123, refilled with the selection kept.
platform::PeerResult DPlayEnumSessions(platform::Dialog& dialog, CGameWorld* world, int32_t list);
// Adds one session to the list being made; false at the time-out notice, which ends the list.
bool DPlayEnumSessionsCallback(const platform::PeerSessionInfo* session, std::vector<platform::ListDataItem>* into);
bool DPlayGetSelectedSession(const platform::Dialog& dialog, int32_t list, platform::PeerGuid* session);
// Joins the session selected in the list and ends the dialog with the result; a failed join
// is posted and the dialog stays open for another choice.
void DPlaySelectSession(platform::Dialog& dialog, CGameWorld* world, int32_t list);
void EnableDlgItem(platform::Dialog& dialog, int32_t id, bool enable);
// A list view shown as a list box: one column of the item's text.
void DPlayListColumn(platform::Dialog& dialog, int32_t list);
