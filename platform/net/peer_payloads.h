#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An application's or a session's identifier.
struct PeerGuid {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const PeerGuid&) const = default;
    bool IsNull() const { return *this == PeerGuid{}; }
};

inline constexpr size_t kMaxShortNameLength = 40;
inline constexpr size_t kMaxSessionNameLength = 99;
inline constexpr size_t kMaxSessionPlayers = 8;

// A member of a session as the host announces it: where its own listener is.
struct PeerMember {
    uint32_t id = 0;
    uint32_t address = 0;  // IPv4, host order
    uint16_t port = 0;
    std::string name;
};

struct HelloPayload {
    PeerGuid application, instance;
    uint32_t claimedId = 0;  // 0: a newcomer asking the host for an id
    uint16_t listenPort = 0;
    std::string name;
};

struct WelcomePayload {
    uint32_t assignedId = 0;
    uint32_t hostId = 0;
    std::vector<PeerMember> members;
};

enum class RefuseReason : uint32_t { Full = 1, NoSuchSession = 2, Version = 3 };

struct EnumReplyPayload {
    PeerGuid application, instance;
    uint8_t maxPlayers = 0, players = 0;
    uint32_t flags = 0;
    uint16_t port = 0;
    std::string name;
};

// Writers cut names to their field's length; readers give false for a payload that is short,
// long or out of range, and cut names at their length and at a NUL.
std::vector<uint8_t> EncodeHello(const HelloPayload& p);
bool DecodeHello(const std::vector<uint8_t>& bytes, HelloPayload* p);
std::vector<uint8_t> EncodeWelcome(const WelcomePayload& p);
bool DecodeWelcome(const std::vector<uint8_t>& bytes, WelcomePayload* p);
std::vector<uint8_t> EncodeMember(const PeerMember& m);
bool DecodeMember(const std::vector<uint8_t>& bytes, PeerMember* m);
std::vector<uint8_t> EncodeU32(uint32_t value);
bool DecodeU32(const std::vector<uint8_t>& bytes, uint32_t* value);
std::vector<uint8_t> EncodeGuid(const PeerGuid& guid);
bool DecodeGuid(const std::vector<uint8_t>& bytes, PeerGuid* guid);
std::vector<uint8_t> EncodeEnumReply(const EnumReplyPayload& p);
bool DecodeEnumReply(const std::vector<uint8_t>& bytes, EnumReplyPayload* p);

}  // namespace platform
