// The session lists of dialogs 124 and 123: enumerated again and again, the chosen session
// kept by its id.
#include <cstring>

#include "app/kernel/game_world.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/video/code_page.h"

// The session's instance bytes travel with the row as its data, so a selection leads back to the
// right session even when two share a name.
bool DPlayEnumSessionsCallback(const platform::PeerSessionInfo* session, std::vector<platform::ListDataItem>* into) {
    if (!session) return false;
    into->push_back({platform::Cp1251ToUtf8(session->name),
                     std::vector<uint8_t>(session->instance.bytes.begin(), session->instance.bytes.end())});
    return true;
}

// Rows are gathered aside and put in the list after an Ok result, so a failed pass leaves what the
// player sees untouched.
platform::PeerResult DPlayEnumSessions(platform::Dialog& dialog, CGameWorld* world, int32_t list) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return platform::PeerResult::InvalidObject;
    std::vector<platform::ListDataItem> sessions;
    bool listing = true;
    const platform::PeerResult r = object->session.EnumSessions(DPlayApplicationGuid(), [&](const platform::PeerSessionInfo* s) {
        // The lambda returns nothing and so cannot stop the enumeration; `listing` makes it ignore
        // whatever comes after the time-out notice.
        if (listing) listing = DPlayEnumSessionsCallback(s, &sessions);
    });
    if (r != platform::PeerResult::Ok) return r;
    dialog.RefillList(list, std::move(sessions));
    return r;
}

bool DPlayGetSelectedSession(const platform::Dialog& dialog, int32_t list, platform::PeerGuid* session) {
    const std::vector<uint8_t> data = dialog.ListItemData(list, dialog.Selection(list));
    // Row data of another length than an identifier is refused before the copy, and `*session`
    // stays unchanged.
    if (data.size() != session->bytes.size()) return false;
    std::memcpy(session->bytes.data(), data.data(), data.size());
    return true;
}

void DPlaySelectSession(platform::Dialog& dialog, CGameWorld* world, int32_t list) {
    platform::PeerGuid session;
    // With no usable selection nothing is joined or posted, and the dialog stays open.
    if (!DPlayGetSelectedSession(dialog, list, &session)) return;
    const int32_t r = DPlayJoinSession(world, session);
    if (r != DP_OK) {
        DPlayPostError(world, r, "Could not join session");
        return;
    }
    // Here r is DP_OK, so the dialog ends with 0, which DPlayLanSessionDialog and
    // DPlayModemSessionDialog return as joined.
    dialog.End(r);
}

void DPlayListColumn(platform::Dialog& dialog, int32_t list) {
    // The single column takes the whole client width.
    dialog.AddListColumn(list, dialog.ClientBounds().right - dialog.ClientBounds().left);
}

void EnableDlgItem(platform::Dialog& dialog, int32_t id, bool enable) { dialog.Enable(id, enable); }
