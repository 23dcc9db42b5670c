#pragma once
// A page built by its own builder and driven through its handler as the dispatcher would:
// hits by hot-spot name, the menu sounds posted, the element states read back by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/kernel/address_book.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "tests/frontend/pages/menu_fixture.h"

namespace handler_fixture {

using Builder = void (*)(CMenuPage*, CGameWorld*);
using Handler = int (*)(int32_t, HotSpotHit*, CMenuPage*, CGameWorld*);

class PageHandlerTest : public menu_fixture::MenuTest {
protected:
    void TearDown() override {
        page.Destroy();
        MenuTest::TearDown();
    }
    void Build(Builder builder, Handler handler) {
        builder(&page, &k.world);
        handler_ = handler;
    }
    // The hot-spot of that name as the hit test gives it; a name the page lacks fails.
    HotSpotHit* Hit(const char* spot) {
        const int32_t i = FindHotSpot(&page, spot);
        EXPECT_STREQ(page.hotSpots.names[i], spot) << "the page has no hot-spot " << spot;
        hit = HotSpotHit{};
        std::strncpy(hit.name, spot, sizeof hit.name - 1);
        hit.index = i;
        hit.count = page.hotSpots.count;
        hit.target = page.hotSpots.targets[i];
        return &hit;
    }
    virtual int Send(int32_t message, HotSpotHit* h) { return handler_(message, h, &page, &k.world); }
    void Enter() { EXPECT_EQ(Send(kMenuDraw, nullptr), 1); }
    void Click(const char* spot) { EXPECT_EQ(Send(kMenuClick, Hit(spot)), 1); }
    void Hover(const char* spot) { EXPECT_EQ(Send(kMenuHover, Hit(spot)), 1); }

    int32_t Element(const char* name) {
        const int32_t e = FindPageElement(&page, name);
        EXPECT_STREQ(page.elementNames[e], name) << "the page has no element " << name;
        return e;
    }
    int32_t Frame(const char* name) { return page.currentFrame[Element(name)]; }
    int32_t Shown(const char* name) { return page.visible[Element(name)]; }
    int32_t Live(const char* name) { return page.enabled[Element(name)]; }
    // The menu sounds posted since the last call, as "0 8 ...".
    std::string Sounds() {
        std::string ids;
        for (const PostedMessage& m : listener->Drain())
            if (m.group == kGroupSound) ids += (ids.empty() ? "" : " ") + std::to_string(m.id);
        return ids;
    }
    // Where the page is going: the next page, and "back" when it keeps the target's back link.
    std::string Switch() {
        if (!page.switchPending) return "stay";
        return std::to_string(page.nextPageId) + (page.backSkipOnce ? " back" : "");
    }

    CMenuPage page;
    HotSpotHit hit;
    Handler handler_ = nullptr;
    RecordingProcess* listener = new RecordingProcess(k, kTypeEmptySlot, "listener", nullptr, kGroupSound);
};

}  // namespace handler_fixture
