#pragma once
#include <cstdint>
#include <string>

// Where the online login finds the ticket server: the host and port settings, then the
// optional two-line file "tickip" (host, then port in decimal) in the user's configuration
// folder beside the settings, then a caller's host and port when its host is not empty. A
// port that is not a decimal number from 1 to 65535 is refused with a log line and the one
// before it kept.

inline constexpr uint16_t kDefaultTicketPort = 7021;
inline constexpr const char* kLoginHostFile = "tickip";

struct TicketServerAddress {
    std::string host;
    uint16_t port = kDefaultTicketPort;
};

TicketServerAddress TicketServerAddressFor(const char* hostOverride, const char* portOverride);
// A port text: true with the port for a decimal number from 1 to 65535.
bool ParseTicketPort(const std::string& text, uint16_t* port);
