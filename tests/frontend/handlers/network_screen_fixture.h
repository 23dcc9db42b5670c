#pragma once
// The network screens' test bed: a machine is a world with its page, whose sends a recording
// session keeps; the screens' services are the peer-session layer's own, but for the end of
// the session, which is only recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/post_office.h"
#include "frontend/handlers/network_screen_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/page_surfaces.h"
#include "net/dplay/network_screen_records.h"
#include "render/blit/blt_manager.h"
#include "tests/frontend/pages/menu_fixture.h"

namespace network_screen_fixture {

using Bytes = std::vector<uint8_t>;

// Keeps every record a machine sends, with its addressee.
class RecordingSender : public PeerSender {
public:
    bool SendGuaranteed(uint32_t, uint32_t to, const uint8_t* data, size_t size) override {
        sent.emplace_back(data, data + size);
        addressees.push_back(to);
        return true;
    }
    // The records of that net id, oldest first.
    std::vector<Bytes> Of(uint32_t netId) const {
        std::vector<Bytes> out;
        for (const Bytes& b : sent)
            if (b.size() >= 4 && b[0] == netId && b[1] == 0 && b[2] == 0 && b[3] == 0) out.push_back(b);
        return out;
    }
    std::vector<Bytes> sent;
    std::vector<uint32_t> addressees;
};

class ScreenServices : public NetworkScreenServices {
public:
    platform::MemoryBlock SessionBlob(const TwoPlayerSettings& s) override { return peer.SessionBlob(s); }
    void TakeSessionBlob(const platform::MemoryBlock& b, bool host, TwoPlayerSettings& s) override {
        peer.TakeSessionBlob(b, host, s);
    }
    std::unique_ptr<NetworkPlayerTable> NewPlayerTable() override { return peer.NewPlayerTable(); }
    platform::MemoryBlock PlayerRecord(const CGameWorld& world) override { return peer.PlayerRecord(world); }
    platform::MemoryBlock ChatRecord(const char* name, int32_t channel, const char* text) override {
        return peer.ChatRecord(name, channel, text);
    }
    void RepostChannelKey(CRadioChat*) override { calls += "repost "; }
    bool ChatChanged(CRadioChat*) override { return false; }
    int32_t Shutdown(CGameWorld*) override {
        calls += "shutdown ";
        return shutdownResult;
    }

    NetworkScreenServices& peer = PeerNetworkScreenServices();
    std::string calls;
    int32_t shutdownResult = 0;
};

inline platform::MemoryBlock Block(const Bytes& bytes) {
    platform::MemoryBlock b(bytes.size());
    std::memcpy(b.data(), bytes.data(), bytes.size());
    return b;
}

// Little-endian words for the hand-written records.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A machine of the test: its own kernel's world, its page of the screens and its session.
struct Machine {
    Machine(Kernel& kernel, uint32_t playerId, bool host) : world(&kernel.world) {
        world->dplayInfo->directPlay = &sender;
        world->dplayInfo->playerId = playerId;
        world->dplayInfo->connected = host ? 1 : 0;
    }
    ~Machine() {
        page.Destroy();
        world->dplayInfo->directPlay = nullptr;
    }
    int Send(int32_t message, const char* spot = nullptr, int32_t value = 0) {
        HotSpotHit* h = nullptr;
        if (spot) {
            const int32_t i = FindHotSpot(&page, spot);
            EXPECT_STREQ(page.hotSpots.names[i], spot) << "page " << page.pageId << " has no hot-spot " << spot;
            hit = HotSpotHit{};
            std::strncpy(hit.name, spot, sizeof hit.name - 1);
            hit.index = i;
            hit.target = page.hotSpots.targets[i];
            h = &hit;
        }
        return handler(message, h, &page, value, world);
    }
    void Click(const char* spot) { EXPECT_EQ(Send(kMenuClick, spot), 1); }
    int32_t Element(const char* name) const {
        const int32_t e = FindPageElement(&page, name);
        EXPECT_STREQ(page.elementNames[e], name) << "page " << page.pageId << " has no element " << name;
        return e;
    }
    int32_t Frame(const char* name) const { return page.currentFrame[Element(name)]; }
    int32_t Shown(const char* name) const { return page.visible[Element(name)]; }
    // The element's frame when shown, else -1.
    int32_t Showing(const char* name) const { return Shown(name) ? Frame(name) : -1; }

    CGameWorld* world;
    CMenuPage page;
    RecordingSender sender;
    PageValueHandler handler = nullptr;
    HotSpotHit hit;
};

}  // namespace network_screen_fixture
