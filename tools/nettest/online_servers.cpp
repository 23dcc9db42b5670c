/*
 * Builds the scripted answers of a ticket server and a game server and installs them as rules on a
 * ProtocolServer. The small builders put values in the order of the message's format and hand them
 * to Reply, which aborts the program when they do not fit. ServeTickets and ServeGame capture
 * their description by value, so changing it afterwards has no effect until they are called again.
 */
#include "tools/nettest/online_servers.h"

#include "tools/nettest/online_tables.h"

namespace nettest {

Answer LoginResponse(bool ok, const std::string& text) {
    return Reply(0, tk::kLoginResponse, {Number(ok), Text(text)});
}

Answer GameInfo(const Arena& arena) {
    return Reply(0, tk::kGameInfo,
                 {Text(arena.key), Text(arena.name), Number(arena.gameId), Number(arena.maxPlayers),
                  Number(arena.currentPlayers), Number(0), Text("std"), Number(1), Number(2), Number(3), Number(4)});
}

// The list is closed by an ordinary game info whose key and name are empty and whose game id is
// 0xFFFFFFFF.
Answer GameListEnd() { return GameInfo(Arena{"", "", 0xFFFFFFFF, 0, 0, 0}); }

// One text field serves two purposes: the game host when the ticket number is nonzero, the refusal
// text when it is 0.
Answer NewIssuedTicket(const TicketService& s) {
    const bool issued = s.ticketNumber != 0;
    return Reply(0, tk::kNewIssuedTicket,
                 {Text(s.ticketId), Number(s.ticketNumber), Number(s.checkNumber), Number(s.thirdNumber),
                  Text(issued ? s.gameHost : s.refusal), Number(s.gamePort)});
}

Answer PresentResponse(bool ok) { return Reply(0, tk::kPresentResponse, {Number(ok), Text("ok"), Text("")}); }

Answer VersionData(const GameService& s, const std::string& callsign, int delayMs) {
    return Reply(29, cn::kVersionData,
                 {Text(s.banner), Number(s.newest), Number(s.oldest), Text(callsign), Text(s.message)}, delayMs);
}

Answer SetPlayerIdResponse(bool accepted, const std::string& text) {
    return Reply(10, id::kSetPlayerIdResponse, {Number(accepted), Text(text)});
}

Answer Kill() { return Reply(0, tk::kKill, {Number(0), Number(0), Text("Bye")}); }

void ServeTickets(ProtocolServer& server, const TicketService& s) {
    server.On(0, tk::kLogin, [s](const Heard&) { return std::vector<Answer>{LoginResponse(s.loginOk, s.loginText)}; });
    server.On(0, tk::kRequestGameInfo, [s](const Heard&) {
        std::vector<Answer> answers;
        for (const Arena& arena : s.arenas) answers.push_back(GameInfo(arena));
        if (s.listEnds) answers.push_back(GameListEnd());
        return answers;
    });
    // With no rule set, the request is still recorded by the server but goes unanswered.
    if (s.answersUserType)
        server.On(0, tk::kRequestUserType, [s](const Heard&) {
            return std::vector<Answer>{Reply(0, tk::kUserTypeResponse, {Number(1), Text(s.userType)})};
        });
    // The arena key is the fourth of the request's five fields. A request that did not decode
    // arrives with no fields and, like an unknown key, is answered with 0 cents; if two arenas
    // share a key, the later one's rate is sent.
    server.On(0, tk::kRequestGameRate, [s](const Heard& heard) {
        uint16_t cents = 0;
        for (const Arena& arena : s.arenas)
            if (heard.fields.size() == 5 && arena.key == heard.fields[3].bytes) cents = arena.rateCents;
        return std::vector<Answer>{Reply(0, tk::kGameRateResponse, {Number(0), Number(cents), Text("hourly")})};
    });
    server.On(0, tk::kRequestTicket, [s](const Heard&) { return std::vector<Answer>{NewIssuedTicket(s)}; });
}

void ServeGame(ProtocolServer& server, const GameService& s) {
    server.On(0, tk::kPresentTicket, [s](const Heard&) {
        std::vector<Answer> answers{PresentResponse(s.acceptsTicket)};
        if (s.acceptsTicket) answers.push_back(VersionData(s, s.callsign));
        return answers;
    });
    // The second of the two fields is the call sign, which the version data then echoes; a request
    // that did not decode yields an empty one.
    server.On(10, id::kSetPlayerId, [s](const Heard& heard) {
        if (!s.acceptsCallsign) return std::vector<Answer>{SetPlayerIdResponse(false, s.callsignRefusal)};
        const std::string callsign = heard.fields.size() == 2 ? heard.fields[1].bytes : "";
        return std::vector<Answer>{SetPlayerIdResponse(true, ""), VersionData(s, callsign)};
    });
}

}  // namespace nettest
