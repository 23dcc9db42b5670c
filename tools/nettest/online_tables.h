#pragma once
#include <cstdint>

// The online protocol's message tables of the login (groups 0, 29 and 10), of the file
// transfers (group 6) and of the arena (arena_tables.h) as the test servers know them: a message's name and format, or null for one
// the tables do not hold.
namespace nettest {

struct OnlineMessage {
    uint8_t group;
    uint8_t id;
    const char* name;
    const char* format;
};

const OnlineMessage* FindOnlineMessage(uint8_t group, uint8_t id);
// Every message of one group, `count` set to their number.
const OnlineMessage* OnlineGroup(uint8_t group, int* count);

// Ids the tests name.
namespace tk {
enum : uint8_t {
    kLogin = 0,
    kLoginResponse = 1,
    kRequestTicket = 2,
    kPresentResponse = 3,
    kPresentTicket = 4,
    kNewIssuedTicket = 5,
    kBillIssuedTicket = 6,
    kGameInfo = 7,
    kRequestGameInfo = 9,
    kRequestUserType = 17,
    kUserTypeResponse = 18,
    kRequestGameRate = 19,
    kGameRateResponse = 20,
    kKill = 27
};
}
namespace cn {
enum : uint8_t { kVersionData = 0, kClientIsReady = 1 };
}
namespace id {
enum : uint8_t { kSetPlayerId = 0, kSetPlayerIdResponse = 1 };
}

}  // namespace nettest
