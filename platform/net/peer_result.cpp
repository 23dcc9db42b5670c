/*
 * Maps a result code to constant text through a switch without a default, so a compiler that warns
 * about unhandled enumerators points here when PeerResult grows. The pointers are to string
 * literals: they stay valid for the whole run and are not freed.
 */
#include "platform/net/peer_result.h"

namespace platform {

const char* PeerResultName(PeerResult result) {
    switch (result) {
    case PeerResult::Ok: return "Ok";
    case PeerResult::AlreadyInitialized: return "AlreadyInitialized";
    case PeerResult::BufferTooSmall: return "BufferTooSmall";
    case PeerResult::CantCreatePlayer: return "CantCreatePlayer";
    case PeerResult::CantCreateSession: return "CantCreateSession";
    case PeerResult::Generic: return "Generic";
    case PeerResult::InvalidObject: return "InvalidObject";
    case PeerResult::InvalidParams: return "InvalidParams";
    case PeerResult::InvalidPlayer: return "InvalidPlayer";
    case PeerResult::NoConnection: return "NoConnection";
    case PeerResult::NoMessages: return "NoMessages";
    case PeerResult::NoSessions: return "NoSessions";
    case PeerResult::SendTooBig: return "SendTooBig";
    case PeerResult::Timeout: return "Timeout";
    case PeerResult::Busy: return "Busy";
    case PeerResult::UserCancel: return "UserCancel";
    case PeerResult::CannotCreateServer: return "CannotCreateServer";
    case PeerResult::SessionLost: return "SessionLost";
    case PeerResult::Uninitialized: return "Uninitialized";
    case PeerResult::NoNewPlayers: return "NoNewPlayers";
    }
    // Reached by a value that matches no case, such as an integer cast to PeerResult, so a caller
    // gets printable text and not a null pointer.
    return "Unknown";
}

}  // namespace platform
