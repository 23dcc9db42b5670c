#pragma once

namespace platform {

// What a peer-session call can come back with; the game maps each to the name it reports.
enum class PeerResult {
    Ok,
    AlreadyInitialized,
    BufferTooSmall,
    CantCreatePlayer,
    CantCreateSession,
    Generic,
    InvalidObject,
    InvalidParams,
    InvalidPlayer,
    NoConnection,
    NoMessages,
    NoSessions,
    SendTooBig,
    Timeout,
    Busy,
    UserCancel,
    CannotCreateServer,
    SessionLost,
    Uninitialized,
    NoNewPlayers,
};

// The enumerator's name, for logs and tools.
const char* PeerResultName(PeerResult result);

}  // namespace platform
