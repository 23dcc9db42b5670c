/*
 * Checks the built menu pages against the catalogue and against literal rows for their elements,
 * hot-spots, timers and videos. The fixture registers the builders and creates the first page; the
 * tests then fetch pages by id and read their fields, and two of them also put points through the
 * real hit test. The sweeping tests walk one shared list of ids, taken from the builder table.
 * Order matters where a test moves the manual clock, and where the data root and the message
 * listener must be in place before a video page is first fetched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/kernel/address_book.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_catalogue.h"
#include "frontend/pages/page_switch.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Every page of the catalogue has its builder.
std::vector<int32_t> BuiltPages() {
    // The ids keep the order of the builder table, and the sweeps below visit just the pages
    // listed there.
    std::vector<int32_t> ids;
    for (const PageBuilderEntry& entry : MenuPageBuilders()) ids.push_back(entry.pageId);
    return ids;
}
// Filled during static initialisation, before any fixture exists, so MenuPageBuilders() has to
// work without services, a world or the menu module being set up.
const std::vector<int32_t> kBuiltPages = BuiltPages();

class PageBuilders : public MenuTest {
protected:
    void SetUp() override {
        // The base SetUp clears the page builders, so it has to run before the registration; the
        // other way round, the pages would have no builders.
        MenuTest::SetUp();
        RegisterMenuPageBuilders();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can count on the
        // first page having been created.
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    }
};

// Compares corner by corner in stored order, so the same rectangle listed from another corner
// counts as different. That is enough here, because IsScreenRect demands one fixed order of each
// named hot-spot.
bool SameRect(const CHotSpotTable& t, int a, int b) {
    for (int k = 0; k < 4; ++k)
        if (t.points[k][a].x != t.points[k][b].x || t.points[k][a].y != t.points[k][b].y) return false;
    return true;
}

// A copy that keeps field - 1 characters leaves a cut name at exactly that length, so that length
// is refused too. With a field of 32, a text of 30 characters passes and one of 31 fails. Null
// fails and an empty string passes.
bool Fits(const char* text, size_t field) { return text && std::strlen(text) < field - 1; }

// Corners in the order top-left, top-right, bottom-right, bottom-left of a screen rectangle.
bool IsScreenRect(const CHotSpotTable& t, int h) {
    // Corners beyond the stored count mean nothing, so the count is settled before they are read.
    if (t.pointCounts[h] != 4) return false;
    const HotSpotPoint *tl = &t.points[0][h], *tr = &t.points[1][h], *br = &t.points[2][h], *bl = &t.points[3][h];
    // The strict comparisons refuse rectangles without width or height, and a counter-clockwise
    // list fails at once because its second point lies below the first. The right and bottom edges
    // may touch 640 and 480.
    return tl->y == tr->y && tl->x < tr->x && br->x == tr->x && br->y > tr->y && bl->y == br->y && bl->x == tl->x &&
           tr->x <= 640 && br->y <= 480;
}

}  // namespace

// Every page: the catalogue's header, names within their fields (never at the limit, so
// nothing was cut), hot-spots as rectangles that lead where the catalogue allows, labels that
// name an element which the hot-spot covers, and frames inside the 640-wide art.
TEST_F(PageBuilders, EveryPageMatchesItsCatalogueEntry) {
    for (int32_t id : kBuiltPages) {
        SCOPED_TRACE("page " + std::to_string(id));
        const PageCatalogueEntry* entry = FindCatalogueEntry(id);
        // Fatal, because the entry is dereferenced below; an id without an entry ends the whole
        // sweep, not just its own page.
        ASSERT_NE(entry, nullptr);
        CMenuPage* page = GetMenuPage(id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageId, id);
        // A null label in the catalogue stands for a page whose name stays empty.
        EXPECT_STREQ(page->name, entry->label ? entry->label : "");
        EXPECT_STREQ(page->backgroundNames[0], entry->background);
        EXPECT_TRUE(Fits(page->backgroundNames[0], kSurfaceNameSize) || !*entry->background);
        EXPECT_EQ(page->elementCount, entry->elements);
        EXPECT_EQ(page->hotSpots.count, entry->hotSpots);
        // The catalogue marks a missing link with kNoLink while the page stores 0, so the two are
        // mapped onto each other before comparing.
        EXPECT_EQ(page->backPageId, entry->back == kNoLink ? 0 : entry->back);
        EXPECT_EQ(page->nextPageId, entry->next == kNoLink ? 0 : entry->next);
        // Slot 0 is left out because it is the background's picture, whose name was checked above.
        for (int s = 1; s < kPageSurfaceSlots; ++s)
            if (page->surfaceNames[s][0]) {
                EXPECT_TRUE(Fits(page->surfaceNames[s], kSurfaceNameSize)) << s;
            }
        for (int v = 0; v < kPageVideos; ++v)
            if (page->videoPaths[v][0]) {
                EXPECT_TRUE(Fits(page->videoPaths[v], sizeof page->videoPaths[v])) << v;
            }

        for (int e = 0; e < page->elementCount; ++e) {
            SCOPED_TRACE(page->elementNames[e]);
            if (!page->elementNames[e][0]) {  // a reserved slot: nothing to draw
                EXPECT_EQ(page->frameCount[e], 0);
                continue;
            }
            EXPECT_TRUE(Fits(page->elementNames[e], kElementNameSize));
            EXPECT_GE(page->frameCount[e], 1);
            EXPECT_LE(page->frameCount[e], kMaxElementFrames);
            EXPECT_GE(page->positionCount[e], 1);
            EXPECT_LE(page->positionCount[e], kMaxElementPositions);
            for (int f = 0; f < page->frameCount[e]; ++f) {
                // Right and bottom are exclusive edges: a frame's width is right minus left, so
                // equal edges would mean an empty frame.
                EXPECT_LT(page->srcLeft[e][f], page->srcRight[e][f]);
                EXPECT_LT(page->srcTop[e][f], page->srcBottom[e][f]);
                EXPECT_GE(page->srcLeft[e][f], 0);
                // Only the horizontal range has a limit. Art is taller than the screen, with
                // strips stored from row 480 down; for example, frame 4 of page 4's "anim pic"
                // ends at row 1355.
                EXPECT_LE(page->srcRight[e][f], 640);
                // A frame cut from a slot other than the background needs a picture named in that
                // slot, or it would have no artwork to come from.
                if (page->frameSurface[e][f] != 0) {
                    EXPECT_NE(page->surfaceNames[page->frameSurface[e][f]][0], '\0');
                }
                // Every frame drawn at every position stays on the screen.
                for (int p = 0; p < page->positionCount[e]; ++p) {
                    // Screen position plus frame size gives the far edge. Page 4's "config" sits
                    // at 64, 419 and its frame 1 is 58 by 34, so it ends at 122, 453.
                    EXPECT_LE(page->screenX[e][p] + page->srcRight[e][f] - page->srcLeft[e][f], 640) << f << " " << p;
                    EXPECT_LE(page->screenY[e][p] + page->srcBottom[e][f] - page->srcTop[e][f], 480) << f << " " << p;
                }
            }
        }

        const CHotSpotTable& t = page->hotSpots;
        for (int h = 0; h < t.count; ++h) {
            // A null name marks an empty slot, which has no label or corners worth checking.
            // EmptySlotsNeverMatch pins down which slots may be empty.
            if (!t.names[h]) continue;
            SCOPED_TRACE(t.names[h]);
            EXPECT_TRUE(Fits(t.names[h], kHotSpotNameSize));
            EXPECT_TRUE(Fits(t.labels[h], kHotSpotNameSize));
            EXPECT_TRUE(IsScreenRect(t, h));
            const int32_t target = t.targets[h];
            // Target 0 means the hot-spot itself leads to no page; any other target has to be a
            // page the catalogue knows.
            EXPECT_TRUE(target == 0 || FindCatalogueEntry(target)) << target;
            EXPECT_NE(target, 11);
            // A hot-spot named after its element covers it: the element's centre at one of its
            // positions hits this hot-spot, or an earlier one over the same rectangle.
            const int32_t e = FindPageElement(page, t.labels[h]);
            // The found element's name is compared with the label again, so a label without an
            // element is skipped rather than tested against some other element's centre. Hot-spots
            // named after list items, such as "vorur odod" labelled "btn 0", are skipped by the
            // first comparison.
            if (std::strcmp(t.names[h], t.labels[h]) != 0 || std::strcmp(page->elementNames[e], t.labels[h]) != 0)
                continue;
            bool covered = false;
            for (int p = 0; p < page->positionCount[e] && !covered; ++p) {
                // The size comes from frame 0. For "exit" on page 4, 58 by 34 at 359, 419, the
                // centre is 388, 436.
                const int32_t cx = page->screenX[e][p] + (page->srcRight[e][0] - page->srcLeft[e][0]) / 2;
                const int32_t cy = page->screenY[e][p] + (page->srcBottom[e][0] - page->srcTop[e][0]) / 2;
                const HotSpotHit* hit = HitTestHotSpots(page, PackPoint(cx, cy));
                covered = hit && (hit->index == h || SameRect(t, hit->index, h));
            }
            EXPECT_TRUE(covered);
        }
    }
}

// The strips below the page hold each frame once: two different frames never overlap, unless
// one lies inside the other (the shrinking bars). Pages that share a background are checked
// together, and the logon page's given rows overlap by one row.
TEST_F(PageBuilders, FrameStripsDoNotOverlap) {
    using Rect = std::tuple<int, int, int, int>;
    // Being a set, it folds a frame used by several elements or pages into one entry, so shared
    // buttons do not count as overlapping themselves.
    std::map<std::string, std::set<Rect>> byBackground;
    for (int32_t id : kBuiltPages) {
        CMenuPage* page = GetMenuPage(id);
        std::set<Rect>& frames = byBackground[page->backgroundNames[0]];
        // Only background frames starting at row 480 or lower are strips. Frames cut from the
        // visible page above that row may overlap freely, as they show the page at rest.
        for (int e = 0; e < page->elementCount; ++e)
            for (int f = 0; f < page->frameCount[e]; ++f)
                if (page->frameSurface[e][f] == 0 && page->srcTop[e][f] >= 480)
                    frames.insert({page->srcLeft[e][f], page->srcTop[e][f], page->srcRight[e][f], page->srcBottom[e][f]});
    }
    // Each rectangle is left, top, right, bottom; these two share row 814 in columns 101 to 149.
    // The smaller tuple has to come first, because the loops below meet each pair in set order and
    // a swapped entry would never match.
    const std::set<std::pair<Rect, Rect>> kGiven = {{{0, 750, 405, 815}, {101, 814, 150, 863}}};
    for (const auto& [background, frames] : byBackground) {
        SCOPED_TRACE(background);
        for (auto a = frames.begin(); a != frames.end(); ++a)
            for (auto b = std::next(a); b != frames.end(); ++b) {
                const auto [al, at, ar, ab] = *a;
                const auto [bl, bt, br, bb] = *b;
                // Edges are exclusive, so frames that merely touch are apart: one ending at column
                // 58 and the next starting at 58 share no pixel.
                const bool apart = ar <= bl || br <= al || ab <= bt || bb <= at;
                const bool nested = (al <= bl && at <= bt && ar >= br && ab >= bb) ||
                                    (bl <= al && bt <= at && br >= ar && bb >= ab);
                EXPECT_TRUE(apart || nested || kGiven.count({*a, *b}))
                    << al << "," << at << "," << ar << "," << ab << " and " << bl << "," << bt << "," << br << "," << bb;
            }
    }
}

// The names of the catalogue fit their fields with room to spare, so no copy cuts them.
TEST(PageCatalogue, NamesFitTheirFields) {
    std::set<int32_t> ids;
    for (const PageCatalogueEntry& entry : PageCatalogue()) {
        // insert() reports false in second when the id is already there, so a page listed twice
        // fails here.
        EXPECT_TRUE(ids.insert(entry.pageId).second) << entry.pageId;
        if (entry.label) {
            EXPECT_TRUE(Fits(entry.label, kPageNameSize)) << entry.pageId;
        }
        EXPECT_LT(std::strlen(entry.background), size_t(kSurfaceNameSize - 1)) << entry.pageId;
        EXPECT_LE(entry.elements, kMaxPageElements);
        EXPECT_LE(entry.hotSpots, kMaxHotSpots);
    }
    // Adding or removing a catalogue page means changing this count too.
    EXPECT_EQ(ids.size(), 47u);
    // Looking up an id that is not in the catalogue yields null, which the sweep over the pages
    // relies on to notice a missing entry.
    EXPECT_EQ(FindCatalogueEntry(27), nullptr);
    EXPECT_EQ(FindCatalogueEntry(41), nullptr);
}

// The slots a page leaves empty have no name and never match; every other slot is filled.
TEST_F(PageBuilders, EmptySlotsNeverMatch) {
    // Pairs of page id and hot-spot slot; the two loops below add slots 13 to 19 of page 30 and 0
    // to 18 of page 70.
    std::set<std::pair<int32_t, int32_t>> empty = {{21, 4}, {35, 21}, {7, 4}, {7, 5}, {7, 6}, {31, 14},
                                                   {43, 10}, {43, 11}, {43, 12}};
    for (int32_t slot = 13; slot <= 19; ++slot) empty.insert({30, slot});
    for (int32_t slot = 0; slot < 19; ++slot) empty.insert({70, slot});
    for (int32_t id : kBuiltPages) {
        CMenuPage* page = GetMenuPage(id);
        // Comparing the two conditions for equality checks both directions: a listed slot that has
        // a name fails, and so does an unlisted slot without one.
        for (int32_t h = 0; h < page->hotSpots.count; ++h)
            EXPECT_EQ(page->hotSpots.names[h] == nullptr, empty.count({id, h}) == 1) << id << " slot " << h;
    }
    for (const auto& [id, slot] : empty) {
        CMenuPage* page = GetMenuPage(id);
        // A grid of 160 by 120 points; any 4 by 4 block of screen pixels contains one of them.
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4) {
                const HotSpotHit* hit = HitTestHotSpots(page, PackPoint(x, y));
                if (hit) {
                    // Fatal, so a matching empty slot is reported once and not for each grid point
                    // it covers.
                    ASSERT_NE(hit->index, slot) << id << " at " << x << "," << y;
                }
            }
    }
}

// The list pages name their hot-spots after the items and label them with their buttons.
TEST_F(PageBuilders, ListPagesLabelItemsWithTheirButtons) {
    struct Case {
        int32_t id;
        int32_t slot;
        const char* name;
        const char* label;
        int32_t target;
    };
    // Page 34 puts its exit in slot 0, so item slots run one ahead of their buttons: slot 26
    // carries "btn 25". Page 35 starts with the items, so slot 19 carries "btn 19" and the exit
    // follows in slot 20.
    for (const Case& c : {Case{34, 0, "exit lite", "exit lite", 46}, Case{34, 1, "vorur odod", "btn 0", 0},
                          Case{34, 26, "Daduz attack ship", "btn 25", 0}, Case{34, 34, "wpp", "btn 33", 0},
                          Case{35, 0, "vorur odod", "btn 0", 0}, Case{35, 19, "jacknife", "btn 19", 0},
                          Case{35, 20, "exit lite", "exit lite", 46}, Case{24, 2, "rtn", "rtn 2 history data", 21},
                          Case{21, 9, "story 5", "story 5", 29}, Case{4, 2, "main", "main", 0},
                          Case{4, 7, "online lite", "online lite", 39}, Case{10, 9, "messages lite", "messages lite", 0},
                          Case{10, 11, "learn ctr lite", "learn ctr lite", 6}, Case{8, 10, "AC list", "AC list", 34}}) {
        SCOPED_TRACE(c.name);
        const CHotSpotTable& t = GetMenuPage(c.id)->hotSpots;
        ASSERT_NE(t.names[c.slot], nullptr);
        EXPECT_STREQ(t.names[c.slot], c.name);
        EXPECT_STREQ(t.labels[c.slot], c.label);
        EXPECT_EQ(t.targets[c.slot], c.target);
    }
    // Elements need not share the hot-spots' numbering: on page 34 element 33 is "btn 33", which
    // hot-spot 34 carries, while on page 35 the exit is number 20 in both.
    EXPECT_STREQ(GetMenuPage(34)->elementNames[33], "btn 33");
    EXPECT_STREQ(GetMenuPage(35)->elementNames[20], "exit lite");
}

// The rows the artwork is bound to: the navigation strip, the disc cells, the message panels,
// the three views of page 8, the three pictures of page 9 and the history text cells.
TEST_F(PageBuilders, ElementsKeepTheirTellingRows) {
    // Gives the source rectangle of frame f, its surface slot and the element's first screen
    // position, in that order.
    auto frame = [](CMenuPage* p, const char* name, int f) {
        const int e = FindPageElement(p, name);
        return std::tuple{p->srcLeft[e][f], p->srcTop[e][f], p->srcRight[e][f], p->srcBottom[e][f],
                          p->frameSurface[e][f], p->screenX[e][0], p->screenY[e][0]};
    };
    CMenuPage* main = GetMenuPage(4);
    EXPECT_EQ(frame(main, "config", 1), std::tuple(0, 517, 58, 551, 0, 64, 419));
    // The source rectangle starts at the element's own screen position, so this frame is the
    // button as the page picture already shows it.
    EXPECT_EQ(frame(main, "exit", 0), std::tuple(359, 419, 417, 453, 0, 359, 419));
    EXPECT_EQ(frame(main, "cd anim", 1), std::tuple(485, 480, 519, 562, 0, 0, 188));
    EXPECT_EQ(frame(main, "msg win", 4), std::tuple(237, 790, 471, 1025, 0, 70, 124));
    EXPECT_EQ(frame(main, "1 player lite", 2), std::tuple(240, 480, 298, 514, 0, 64, 37));
    EXPECT_EQ(frame(main, "serial modem anim", 7), std::tuple(560, 1115, 640, 1195, 0, 432, 259));
    EXPECT_EQ(frame(main, "anim pic", 4), std::tuple(0, 1275, 80, 1355, 0, 432, 259));
    EXPECT_EQ(main->frameDelay[FindPageElement(main, "net anim")], 150);
    EXPECT_EQ(GetMenuPage(5)->srcBottom[6][3], 1024);

    CMenuPage* data = GetMenuPage(8);
    EXPECT_EQ(frame(data, "weapon pics", 0), std::tuple(0, 0, 640, 333, 1, 0, 0));
    // With slot 0 taken by the background, frames that have a picture each use the slot one above
    // their number: frame 33 is in slot 34, and frame 26 of page 9's "location map" is in slot 27.
    EXPECT_EQ(frame(data, "plane chart", 33), std::tuple(0, 667, 640, 999, 34, 0, 0));
    EXPECT_STREQ(data->surfaceNames[34], "MenuArtWork\\Pic_WeaponData_Daduz_Store_WPP.BMP");
    EXPECT_FALSE(data->visible[FindPageElement(data, "weapon info")]);

    CMenuPage* brief = GetMenuPage(9);
    EXPECT_EQ(frame(brief, "location map", 26), std::tuple(0, 959, 257, 1183, 27, 382, 0));
    EXPECT_STREQ(brief->surfaceNames[1], "MenuArtWork\\Pic_MissionBrief_Text_Gua_1_1.BMP");
    EXPECT_STREQ(brief->surfaceNames[11], "MenuArtWork\\Pic_MissionBrief_Text_Rus_1_11.BMP");
    EXPECT_STREQ(brief->surfaceNames[27], "MenuArtWork\\Pic_MissionBrief_Text_Cho_1_27.BMP");

    CMenuPage* room = GetMenuPage(10);
    EXPECT_EQ(frame(room, "AC config anim", 7), std::tuple(0, 654, 90, 721, 0, 60, 50));
    const int mail = FindPageElement(room, "have mail");
    EXPECT_EQ(frame(room, "have mail", 0), std::tuple(509, 513, 582, 545, 0, 139, 240));
    EXPECT_EQ(room->colorKey[mail].on, 1);
    EXPECT_EQ(room->layer[FindPageElement(room, "bkgr anim")], 1);

    for (int32_t id : {24, 25, 26, 28, 29}) {
        CMenuPage* history = GetMenuPage(id);
        const int text = FindPageElement(history, "text");
        EXPECT_EQ(history->frameCount[text], HistoryTextFrames(id)) << id;
        // Frame 0 is the text area of the page picture itself, frame 1 a strip below the page.
        // Both measure 318 by 342, so either fills the same place on the screen.
        EXPECT_EQ(frame(history, "text", 0), std::tuple(23, 46, 341, 388, 0, 23, 46));
        EXPECT_EQ(frame(history, "text", 1), std::tuple(0, 536, 318, 878, 0, 23, 46));
        EXPECT_FALSE(history->visible[FindPageElement(history, "back")]);
    }
}

// Page 2 waits 3000 ms, or a click, and goes on to the main menu.
TEST_F(PageBuilders, IntroPageAdvancesToTheMainMenu) {
    for (const bool click : {false, true}) {
        // Gives both passes the same start: without it, the second would begin with page 2 as the
        // last page handed to the timer.
        StartPageTimer(GetMenuPage(4), 0);  // shown before, as after the first pass
        platform::AdvanceManualClock(10);
        Ck_pg_sw(2);
        CMenuPage* intro = GetMenuPage(2);
        EXPECT_EQ(intro->autoDelay, 3000);
        StartPageTimer(intro, 0);
        if (click) {
            // Only 5 ms have gone by, so the switch can come from the click alone and not from the
            // 3000 ms delay.
            platform::AdvanceManualClock(5);
            StartPageTimer(intro, kInputClick);
            EXPECT_EQ(Ck_pg_sw(2), 4);
        } else {
            // Tests the exact boundary: at 2999 ms the page stays, and one more millisecond moves
            // it on. The timer step precedes the switch check, as in a menu frame.
            platform::AdvanceManualClock(2999);
            StartPageTimer(intro, 0);
            EXPECT_EQ(Ck_pg_sw(2), 2);
            platform::AdvanceManualClock(1);
            StartPageTimer(intro, 0);
            EXPECT_EQ(Ck_pg_sw(2), 4);
        }
    }
}

// Page 38 starts its video exclusively and is already on its way to the blank page; the
// credits and retirement pages only name theirs.
TEST_F(PageBuilders, VideoPagesNameTheirVideos) {
    // Has to be set before the pages below are fetched, since their video paths are expected to
    // begin with it.
    std::strcpy(k.world.dataRoot, "root\\");
    // Created before page 38 is fetched, so that it is already listening when the start of the
    // video is announced.
    auto* blitNotices = new RecordingProcess(k, 98, "blit", nullptr, kGroupBlit);  // the kernel deletes it
    CMenuPage* intro = GetMenuPage(38);
    EXPECT_EQ(intro->switchPending, 1);
    EXPECT_EQ(intro->nextPageId, 42);
    EXPECT_EQ(intro->fullScreenVideo, 1);
    EXPECT_STREQ(intro->videoPaths[0], "root\\Animations\\Pic_IntroAnim.avi");
    PostedMessage m{};
    blitNotices->GetMessage(m);
    EXPECT_EQ(m.group, kGroupBlit) << "the intro video tells the blit manager it starts";
    EXPECT_EQ(m.id, kBlitCursorOff);
    // The clock has not moved, so the switch to page 42 takes effect without any delay.
    EXPECT_EQ(Ck_pg_sw(38), 42);

    for (const auto& [id, path] : {std::pair{46, "root\\Animations\\Anim_Credits.avi"},
                                   std::pair{47, "root\\Animations\\Anim_RetiredClosing.avi"}}) {
        CMenuPage* page = GetMenuPage(id);
        EXPECT_EQ(page->switchPending, 0);
        EXPECT_EQ(page->hasVideo, 1);
        EXPECT_EQ(page->fullScreenVideo, 1);
        EXPECT_STREQ(page->videoPaths[0], path);
    }
    // m still holds the notice from page 38, so a group of 0 shows that this call found nothing
    // waiting after pages 46 and 47 were fetched.
    blitNotices->GetMessage(m);
    EXPECT_EQ(m.group, 0u) << "only page 38 starts a video";

    CMenuPage* room = GetMenuPage(10);
    EXPECT_EQ(room->fullScreenVideo, 0);
    EXPECT_EQ(std::pair(room->videoX, room->videoY), std::pair(98, 191));
    EXPECT_STREQ(room->videoPaths[0], "root\\Animations\\Anim_OpeningRemarks.AVI");
    EXPECT_STREQ(room->videoPaths[10], "root\\Animations\\Anim_GuadalcanalCampaign.AVI");
    EXPECT_STREQ(room->videoPaths[18], "root\\Animations\\Anim_ChoiseulCampaign.AVI");
    // Slot 18 holds the last path checked, and the empty slot after it shows that the list stops
    // there.
    EXPECT_EQ(room->videoPaths[19][0], '\0');
}
