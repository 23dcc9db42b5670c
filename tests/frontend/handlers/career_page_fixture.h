#pragma once
// A career page's built record under its handler: hot-spots hit by name, elements read by name,
// numbers read back from their digit elements, and the menu sounds posted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"
#include "tests/frontend/pages/menu_fixture.h"

namespace career_fixture {

using Handler = int (*)(int32_t, HotSpotHit*, CMenuPage*, CGameWorld*);
using Builder = void (*)(CMenuPage*, CGameWorld*);

class CareerPageTest : public menu_fixture::MenuTest {
protected:
    void TearDown() override {
        page.Destroy();
        menu_fixture::MenuTest::TearDown();
    }
    void Build(Builder build, Handler handler) {
        page.Destroy();
        page.~CMenuPage();
        new (&page) CMenuPage();
        build(&page, &k.world);
        handler_ = handler;
    }
    // The message with the named hot-spot hit, or none.
    void Send(int32_t message, const char* spot = nullptr) {
        HotSpotHit* h = nullptr;
        if (spot) {
            const int32_t i = FindHotSpot(&page, spot);
            ASSERT_STREQ(page.hotSpots.names[i], spot) << "the page has that hot-spot";
            hit = HotSpotHit{};
            std::strcpy(hit.name, spot);
            hit.index = i;
            hit.target = page.hotSpots.targets[i];
            h = &hit;
        }
        EXPECT_EQ(handler_(message, h, &page, &k.world), 1);
    }
    void Draw() { Send(kMenuDraw); }
    void Click(const char* spot) { Send(kMenuClick, spot); }
    void Hover(const char* spot) { Send(kMenuHover, spot); }

    int32_t Element(const char* name) const {
        const int32_t e = FindPageElement(&page, name);
        EXPECT_STREQ(page.elementNames[e], name) << "the page has that element";
        return e;
    }
    int32_t Frame(const char* name) const { return page.currentFrame[Element(name)]; }
    bool Visible(const char* name) const { return page.visible[Element(name)] != 0; }
    // The number the prefix's shown digit elements read, most significant first; -1 when none shows.
    int32_t Number(const std::string& prefix) const {
        int32_t value = -1;
        for (const char* place : {" 100Ks pos", " 10Ks pos", " 1Ks pos", " 100s pos", " 10s pos", " 1s pos"}) {
            const std::string name = prefix + place;
            const int32_t e = FindPageElement(&page, name.c_str());
            if (name != page.elementNames[e] || !page.visible[e]) continue;
            value = std::max(value, 0) * 10 + page.currentFrame[e];
        }
        return value;
    }
    // Menu sounds of that id (or of any id) posted since the last call.
    static constexpr uint32_t kAnySound = ~0u;
    int Sounds(uint32_t id) {
        int n = 0;
        for (const PostedMessage& m : listener->Drain()) n += m.group == kGroupSound && (id == kAnySound || m.id == id);
        return n;
    }

    CPlayerData& pilot = *k.world.currentPilot;
    CMenuPage page;
    HotSpotHit hit;
    Handler handler_ = nullptr;
    RecordingProcess* listener = new RecordingProcess(k, kTypeEmptySlot, "listener", nullptr, kGroupSound);
};

}  // namespace career_fixture
