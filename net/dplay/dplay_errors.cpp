// The session errors by name, in the order they are tested, and the layer's results as codes.
#include <iterator>

#include "app/report/message_report.h"
#include "net/dplay/dplay_session.h"

namespace {

// `name` points at a string literal, so it stays valid for the whole run and is not freed.
struct Named {
    int32_t code;
    const char* name;
};

// The # operator takes the argument as spelled, before macro expansion, so the table holds the
// constant's name and not its number. Wrapping this in another macro would lose that.
#define DPLAY_NAMED(code) {code, #code}
// A code missing here is not reported at all, so a new error needs its entry.
constexpr Named kErrors[] = {
    DPLAY_NAMED(DPERR_ALREADYINITIALIZED), DPLAY_NAMED(DPERR_ACCESSDENIED),      DPLAY_NAMED(DPERR_ACTIVEPLAYERS),
    DPLAY_NAMED(DPERR_BUFFERTOOSMALL),     DPLAY_NAMED(DPERR_CANTADDPLAYER),     DPLAY_NAMED(DPERR_CANTCREATEGROUP),
    DPLAY_NAMED(DPERR_CANTCREATEPLAYER),   DPLAY_NAMED(DPERR_CANTCREATESESSION), DPLAY_NAMED(DPERR_CAPSNOTAVAILABLEYET),
    DPLAY_NAMED(DPERR_EXCEPTION),          DPLAY_NAMED(DPERR_GENERIC),           DPLAY_NAMED(DPERR_INVALIDFLAGS),
    DPLAY_NAMED(DPERR_INVALIDOBJECT),      DPLAY_NAMED(DPERR_INVALIDPARAM),      DPLAY_NAMED(DPERR_INVALIDPARAMS),
    DPLAY_NAMED(DPERR_INVALIDPLAYER),      DPLAY_NAMED(DPERR_INVALIDGROUP),      DPLAY_NAMED(DPERR_NOCAPS),
    DPLAY_NAMED(DPERR_NOCONNECTION),       DPLAY_NAMED(DPERR_NOMEMORY),          DPLAY_NAMED(DPERR_OUTOFMEMORY),
    DPLAY_NAMED(DPERR_NOMESSAGES),         DPLAY_NAMED(DPERR_NONAMESERVERFOUND), DPLAY_NAMED(DPERR_NOPLAYERS),
    DPLAY_NAMED(DPERR_NOSESSIONS),         DPLAY_NAMED(DPERR_PENDING),           DPLAY_NAMED(DPERR_SENDTOOBIG),
    DPLAY_NAMED(DPERR_TIMEOUT),            DPLAY_NAMED(DPERR_UNAVAILABLE),       DPLAY_NAMED(DPERR_UNSUPPORTED),
    DPLAY_NAMED(DPERR_BUSY),               DPLAY_NAMED(DPERR_USERCANCEL),        DPLAY_NAMED(DPERR_NOINTERFACE),
    DPLAY_NAMED(DPERR_CANNOTCREATESERVER), DPLAY_NAMED(DPERR_PLAYERLOST),        DPLAY_NAMED(DPERR_SESSIONLOST),
    DPLAY_NAMED(DPERR_UNINITIALIZED),      DPLAY_NAMED(DPERR_NONEWPLAYERS),      DPLAY_NAMED(DPERR_INVALIDPASSWORD),
    DPLAY_NAMED(DPERR_CONNECTING),
};
#undef DPLAY_NAMED

}  // namespace

// Prints the name of each entry that matches and does not stop at the first: if two constants
// share a value, both names appear, in table order. DP_OK is not in the table and prints nothing.
void DPlayReportError(int32_t code) {
    for (const Named& e : kErrors)
        if (e.code == code) MessageReport("%s\n", e.name);
}

// Turns the layer's result into the code that the session functions return and compare with DP_OK.
// Some codes in the table, such as DPERR_PENDING, have no result that leads to them.
int32_t DPlayErrorFor(platform::PeerResult result) {
    using platform::PeerResult;
    // The switch has no default label, so a compiler can warn when a new result has no case.
    switch (result) {
        case PeerResult::Ok: return DP_OK;
        case PeerResult::AlreadyInitialized: return DPERR_ALREADYINITIALIZED;
        case PeerResult::BufferTooSmall: return DPERR_BUFFERTOOSMALL;
        case PeerResult::CantCreatePlayer: return DPERR_CANTCREATEPLAYER;
        case PeerResult::CantCreateSession: return DPERR_CANTCREATESESSION;
        // TakeProvider also uses this result when no object could be made.
        case PeerResult::Generic: return DPERR_GENERIC;
        case PeerResult::InvalidObject: return DPERR_INVALIDOBJECT;
        // The table names both DPERR_INVALIDPARAM and DPERR_INVALIDPARAMS; this function gives
        // only the plural one.
        case PeerResult::InvalidParams: return DPERR_INVALIDPARAMS;
        case PeerResult::InvalidPlayer: return DPERR_INVALIDPLAYER;
        case PeerResult::NoConnection: return DPERR_NOCONNECTION;
        case PeerResult::NoMessages: return DPERR_NOMESSAGES;
        case PeerResult::NoSessions: return DPERR_NOSESSIONS;
        case PeerResult::SendTooBig: return DPERR_SENDTOOBIG;
        case PeerResult::Timeout: return DPERR_TIMEOUT;
        case PeerResult::Busy: return DPERR_BUSY;
        case PeerResult::UserCancel: return DPERR_USERCANCEL;
        case PeerResult::CannotCreateServer: return DPERR_CANNOTCREATESERVER;
        case PeerResult::SessionLost: return DPERR_SESSIONLOST;
        case PeerResult::Uninitialized: return DPERR_UNINITIALIZED;
        case PeerResult::NoNewPlayers: return DPERR_NONEWPLAYERS;
    }
    // Reached only by a value without a case above, which then counts as a general failure.
    return DPERR_GENERIC;
}
