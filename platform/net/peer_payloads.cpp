/*
 * Converts the session payloads to and from bytes, with integers little-endian and names preceded
 * by a length byte. Each encoder writes its fields through a Writer, and the matching decoder
 * reads them back in the same order, so a change to one side must be made to the other. Decoders
 * read first and judge at the end: a payload that is too short or has bytes left over is refused,
 * by which time the output may already be partly overwritten.
 */
#include "platform/net/peer_payloads.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_reader.h"

namespace platform {
namespace {

class Writer {
public:
    void U8(uint8_t v) { out.push_back(v); }
    // Low byte first: 0x1234 is written as 34 12, and U32 builds on this to write 0x01020304 as 04
    // 03 02 01.
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void Guid(const PeerGuid& g) { out.insert(out.end(), g.bytes.begin(), g.bytes.end()); }
    // The name is cut at `limit` or at its first NUL, whichever comes sooner. The length must fit
    // in one byte, so `limit` may not exceed 255.
    void Name(const std::string& name, size_t limit) {
        const size_t n = std::min({name.size(), limit, strnlen(name.c_str(), name.size())});
        U8(uint8_t(n));
        out.insert(out.end(), name.begin(), name.begin() + long(n));
    }
    std::vector<uint8_t> out;
};

PeerGuid ReadGuid(ByteReader& r) {
    PeerGuid g;
    r.Bytes(g.bytes.data(), g.bytes.size());
    return g;
}

std::string ReadName(ByteReader& r, size_t limit) {
    const size_t length = r.U8();
    std::string name = r.FixedString(length);
    // The announced length is read in full before the cut, so that the fields after an overlong
    // name are still read from the right place.
    if (name.size() > limit) name.resize(limit);
    return name;
}

// A payload read whole, with nothing left over.
bool Whole(const ByteReader& r) { return r.ok() && r.remaining() == 0; }

// Shared by the welcome list and the single-member payload, which therefore have the same layout
// per member.
void WriteMember(Writer& w, const PeerMember& m) {
    w.U32(m.id);
    w.U32(m.address);
    w.U16(m.port);
    w.Name(m.name, kMaxShortNameLength);
}

PeerMember ReadMember(ByteReader& r) {
    PeerMember m;
    m.id = r.U32();
    m.address = r.U32();
    m.port = r.U16();
    m.name = ReadName(r, kMaxShortNameLength);
    return m;
}

}  // namespace

std::vector<uint8_t> EncodeHello(const HelloPayload& p) {
    Writer w;
    w.Guid(p.application);
    w.Guid(p.instance);
    w.U32(p.claimedId);
    w.U16(p.listenPort);
    w.Name(p.name, kMaxShortNameLength);
    return w.out;
}

bool DecodeHello(const std::vector<uint8_t>& bytes, HelloPayload* p) {
    ByteReader r(bytes.data(), bytes.size());
    p->application = ReadGuid(r);
    p->instance = ReadGuid(r);
    p->claimedId = r.U32();
    p->listenPort = r.U16();
    p->name = ReadName(r, kMaxShortNameLength);
    return Whole(r);
}

std::vector<uint8_t> EncodeWelcome(const WelcomePayload& p) {
    Writer w;
    w.U32(p.assignedId);
    w.U32(p.hostId);
    w.U8(uint8_t(p.members.size()));
    for (const PeerMember& m : p.members) WriteMember(w, m);
    return w.out;
}

bool DecodeWelcome(const std::vector<uint8_t>& bytes, WelcomePayload* p) {
    ByteReader r(bytes.data(), bytes.size());
    p->assignedId = r.U32();
    p->hostId = r.U32();
    const size_t count = r.U8();
    // Refused before the old member list is cleared and before any entry is read.
    if (count > kMaxSessionPlayers) return false;
    p->members.clear();
    // Stops at the first failed read, so a count larger than the data does not fill the list with
    // empty members.
    for (size_t i = 0; i < count && r.ok(); ++i) p->members.push_back(ReadMember(r));
    return Whole(r);
}

std::vector<uint8_t> EncodeMember(const PeerMember& m) {
    Writer w;
    WriteMember(w, m);
    return w.out;
}

bool DecodeMember(const std::vector<uint8_t>& bytes, PeerMember* m) {
    ByteReader r(bytes.data(), bytes.size());
    *m = ReadMember(r);
    return Whole(r);
}

std::vector<uint8_t> EncodeU32(uint32_t value) {
    Writer w;
    w.U32(value);
    return w.out;
}

bool DecodeU32(const std::vector<uint8_t>& bytes, uint32_t* value) {
    ByteReader r(bytes.data(), bytes.size());
    *value = r.U32();
    return Whole(r);
}

std::vector<uint8_t> EncodeGuid(const PeerGuid& guid) {
    Writer w;
    w.Guid(guid);
    return w.out;
}

bool DecodeGuid(const std::vector<uint8_t>& bytes, PeerGuid* guid) {
    ByteReader r(bytes.data(), bytes.size());
    *guid = ReadGuid(r);
    return Whole(r);
}

std::vector<uint8_t> EncodeEnumReply(const EnumReplyPayload& p) {
    Writer w;
    w.Guid(p.application);
    w.Guid(p.instance);
    w.U8(p.maxPlayers);
    w.U8(p.players);
    w.U32(p.flags);
    w.U16(p.port);
    w.Name(p.name, kMaxSessionNameLength);
    return w.out;
}

bool DecodeEnumReply(const std::vector<uint8_t>& bytes, EnumReplyPayload* p) {
    ByteReader r(bytes.data(), bytes.size());
    p->application = ReadGuid(r);
    p->instance = ReadGuid(r);
    p->maxPlayers = r.U8();
    p->players = r.U8();
    p->flags = r.U32();
    p->port = r.U16();
    p->name = ReadName(r, kMaxSessionNameLength);
    // Beyond the length check, the numbers must make sense: a limit of 0 is refused, as is 5
    // players of 4, while 0 players of 4 passes.
    return Whole(r) && p->maxPlayers >= 1 && p->maxPlayers <= kMaxSessionPlayers && p->players <= p->maxPlayers;
}

}  // namespace platform
