#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/nettest/protocol_server.h"

// The online service's ticket server and game server as the login's tests script them, on
// top of the protocol server: the answers of each message, set up from a plain description
// that a test changes where it needs to; single rules can still be replaced with On().
namespace nettest {

struct Arena {
    std::string key;
    std::string name;
    uint32_t gameId = 0;
    uint32_t maxPlayers = 32;
    uint32_t currentPlayers = 0;
    uint16_t rateCents = 0;
};

struct TicketService {
    bool loginOk = true;
    std::string loginText = "Welcome aboard";
    std::vector<Arena> arenas;
    bool listEnds = true;
    bool answersUserType = true;
    std::string userType = "Member";
    // The ticket: a number of 0 refuses it with `refusal`.
    std::string ticketId = "TKT-ALPHA-0042";
    uint32_t ticketNumber = 48213;
    uint32_t checkNumber = 91577;
    uint32_t thirdNumber = 3;
    std::string refusal;
    std::string gameHost = "127.0.0.1";
    uint16_t gamePort = 0;
};

struct GameService {
    bool acceptsTicket = true;
    std::string banner;
    uint32_t newest = 100000;
    uint32_t oldest = 100000;
    // The call sign the server knows for the login; empty asks the client for one.
    std::string callsign = "osprey";
    std::string message = "Clear skies";
    bool acceptsCallsign = true;
    std::string callsignRefusal = "That call sign is taken.";
};

Answer LoginResponse(bool ok, const std::string& text);
Answer GameInfo(const Arena& arena);
Answer GameListEnd();
Answer NewIssuedTicket(const TicketService& service);
Answer PresentResponse(bool ok);
Answer VersionData(const GameService& service, const std::string& callsign, int delayMs = 0);
Answer SetPlayerIdResponse(bool accepted, const std::string& text);
Answer Kill();

// Answers login, game list, user type, rates (by arena key) and tickets.
void ServeTickets(ProtocolServer& server, const TicketService& service);
// Answers a presented ticket with the version data; an accepted call sign with the version
// data again, now carrying that call sign.
void ServeGame(ProtocolServer& server, const GameService& service);

}  // namespace nettest
