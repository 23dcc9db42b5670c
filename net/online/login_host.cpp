/*
 * Resolves the ticket server's address by overwriting one TicketServerAddress in rising order of
 * precedence. Host and port are replaced separately, so a source with a bad port text still
 * supplies its host while the earlier port stays. That fallback rests on ParseTicketPort leaving
 * its output untouched when it refuses a text.
 */
#include "net/online/login_host.h"

#include <cstdio>
#include <memory>

#include "net/kernel/net_log.h"
#include "platform/base/settings.h"

namespace {

// ReadLineStripped's longest line, and the carriage return a file from another system ends it with.
constexpr int kLineBytes = 256;

bool ReadLine(FILE* file, std::string* line) {
    char buffer[kLineBytes];
    if (!ReadLineStripped(buffer, sizeof buffer, file)) return false;
    *line = buffer;
    // The empty test comes first because back() on an empty string is undefined.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

void TakePort(const std::string& text, uint16_t* port, const char* from) {
    if (ParseTicketPort(text, port)) return;
    SY_LOG(NET_ERROR, "%s: the port \"%s\" is not a number from 1 to 65535; port %d is kept", from, text.c_str(),
           int(*port));
}

}  // namespace

bool ParseTicketPort(const std::string& text, uint16_t* port) {
    // Five digits at most keep the value under 100000, so the sum cannot overflow before the range
    // check. Leading zeros count: "07021" gives 7021, "007021" is refused.
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = uint16_t(value);
    return true;
}

TicketServerAddress TicketServerAddressFor(const char* hostOverride, const char* portOverride) {
    const platform::Settings& settings = platform::Settings::Get();
    TicketServerAddress address;
    address.host = settings.Value(platform::kSettingOnlineTicketHost);
    uint64_t port = kDefaultTicketPort;
    if (settings.Number(platform::kSettingOnlineTicketPort, &port, nullptr)) address.port = uint16_t(port);

    const std::string path = platform::Settings::ConfigDir() + "/" + kLoginHostFile;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
    std::string line;
    if (file && ReadLine(file.get(), &line)) {
        address.host = line;
        if (ReadLine(file.get(), &line)) TakePort(line, &address.port, kLoginHostFile);
    }
    if (hostOverride && *hostOverride) {
        address.host = hostOverride;
        // A null port becomes an empty text, which is refused and logged like any bad one.
        TakePort(portOverride ? portOverride : "", &address.port, "server info");
    }
    return address;
}
