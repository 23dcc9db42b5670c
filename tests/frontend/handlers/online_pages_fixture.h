#pragma once
// The online arena's pages on their built records with a fake arena session (players and base
// damage by slot), the real radio chat of the menus, the page bitmap a plain surface whose work
// area the handlers draw into, and the characters they type recorded.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/handlers/online_page_source.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "net/chat/radio_chat.h"
#include "tests/fixtures/surface_fixture.h"
#include "tests/frontend/handlers/page_handler_fixture.h"

namespace online_pages {

class FakeArena final : public OnlinePageSource {
public:
    bool PlayerState(CGameWorld*, int32_t slot, OnlinePlayer* player) override {
        const auto it = players.find(slot);
        if (it == players.end()) return false;
        *player = it->second;
        return true;
    }
    bool ObjectDamage(CGameWorld*, int32_t index, uint32_t* percent) override {
        const auto it = damage.find(index);
        if (it == damage.end()) return false;
        *percent = it->second;
        return true;
    }
    uint32_t OwnPlayerId() override { return 0; }
    void ExitOnline(CGameWorld*) override { ++exits; }
    void ReopenChat(CGameWorld* world) override {
        if (world->radioChat) world->radioChat->RepostChannelKey();
    }
    std::map<int32_t, OnlinePlayer> players;
    std::map<int32_t, uint32_t> damage;  // by object index
    int exits = 0;
};

class OnlinePageTest : public handler_fixture::PageHandlerTest {
protected:
    using Handler = int (*)(int32_t, HotSpotHit*, CMenuPage*, int32_t, CGameWorld*);
    void SetUp() override {
        PageHandlerTest::SetUp();
        onlinePageSource = &arena;
        for (int32_t b = 0; b < 10; ++b) arena.damage[b + 4] = 0;
        k.world.onlineActive = 1;
        chat = MakeRadioChat(&k.world, &k.executeList, &k.postOffice);
        k.world.radioChat = chat;
    }
    void TearDown() override {
        onlinePageSource = nullptr;
        SetMenuResult(kMenuStay);
        PageHandlerTest::TearDown();
    }
    void Open(void (*builder)(CMenuPage*, CGameWorld*), Handler handler) {
        Build(builder, nullptr);
        online_ = handler;
        // The page bitmap, with its strip below row 480, in one colour.
        for (int32_t e = 0; e < page.elementCount; ++e)
            for (int32_t f = 0; f < page.frameCount[e]; ++f) height_ = std::max(height_, page.srcBottom[e][f]);
        page.bitmap = fixtures::Plain(display, 640, height_);
        page.surfaces[0] = page.bitmap;
        Clear(*page.bitmap);
    }
    int Send(int32_t message, HotSpotHit* h) override { return online_(message, h, &page, 0, &k.world); }
    int Update() { return Send(kMenuNetUpdate, nullptr); }
    // What the handler typed into the chat since the last call, the chat's own repost included.
    std::string Typed() {
        std::string keys;
        for (const PostedMessage& m : typing->Drain())
            if (m.group == kGroupInput && m.id == kInputChar) keys += (keys.empty() ? "" : " ") + std::to_string(m.p1);
        return keys;
    }
    // The chat's frame: it takes what was typed since its last.
    void ChatFrame() { chat->Run(); }

    static void Clear(platform::Surface& s) {
        platform::SurfaceDesc d;
        ASSERT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        for (int y = 0; y < d.height; ++y) std::memset(d.pixels + y * d.pitch, 0x10, size_t(d.width) * 2);
        s.Unlock();
    }
    // A band of a surface, told by the number of its pixels unlike the background and a hash
    // of all of them, so that a failure prints a short line.
    std::string Band(platform::Surface& s, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        std::string bytes;
        int ink = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                const uint16_t v = fixtures::At(s, x, y);
                ink += v != 0x1010;
                bytes.append(reinterpret_cast<const char*>(&v), 2);
            }
        return "ink " + std::to_string(ink) + " hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    // The element's first frame rectangle in the page bitmap.
    struct Area {
        int32_t left, top, right, bottom;
    };
    Area AreaOf(const char* name) {
        const int32_t e = Element(name);
        return {page.srcLeft[e][0], page.srcTop[e][0], page.srcRight[e][0], page.srcBottom[e][0]};
    }
    // A chat row drawn as the handler should draw it, into a clean copy of the page, read back.
    std::string ExpectedRow(const Area& a, int32_t row, const std::string& text, RadioChatLines::Colour c,
                            bool centred = false) {
        auto reference = fixtures::Plain(display, 640, height_);
        Clear(*reference);
        const int32_t top = a.top + 14 * row;
        if (!text.empty()) {
            EXPECT_EQ(SurfaceDrawText(reference.get(), a.left, top, a.right, top + 14, text.c_str(), 14, 7, 343, c.red,
                                      c.green, c.blue, centred ? 0 : 1),
                      1);
        }
        return Band(*reference, a.left, top, a.right, top + 14);
    }
    std::string Row(const Area& a, int32_t row) {
        return Band(*page.bitmap, a.left, a.top + 14 * row, a.right, a.top + 14 * row + 14);
    }

    FakeArena arena;
    CRadioChat* chat = nullptr;
    RecordingProcess* typing = new RecordingProcess(k, kTypeEmptySlot, "typing", nullptr, kGroupInput);

private:
    Handler online_ = nullptr;
    int32_t height_ = 480;
};

}  // namespace online_pages
