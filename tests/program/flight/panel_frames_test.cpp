// The cockpit panels as vzfly saves them, flown through the cockpit sortie: the instrument
// panel's digit cells and indicator lamps are the artwork's cells of what the frames' state lines
// say, the radar's symbols stand where their tracks put them, the situation map shows the tile
// under the aircraft (or the landing map) and the campaign's map view its brief map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "cockpit/devices/com_panel_device.h"
#include "cockpit/devices/radar_device.h"
#include "cockpit/devices/tsd_map.h"
#include "cockpit/layout/cockpit_layout.h"
#include "cockpit/layout/com_panel_layout.h"
#include "cockpit/layout/scope_layout.h"
#include "cockpit/overlay/overlay_object.h"
#include "platform/video/bmp_image.h"
#include "program/flight/headless_flight.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/golden_image.h"
#include "tools/flight/flight_script.h"

namespace {

namespace fs = std::filesystem;
using platform::Point;
using platform::Rect;

constexpr int kEvery = 10;

uint32_t As565(uint32_t rgb) { return (rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31); }

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return As565(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
};

// A picture of the sample tree's artwork archive.
platform::Bitmap Artwork(const std::string& member) {
    platform::Bitmap out;
    const char* root = std::getenv("VZ_DATA_ROOT");
    HarrikFile archive;
    EXPECT_NE(root, nullptr);
    if (!root || !archive.Open((fs::absolute(root) / "SkyrendData/RealTimeArtwork.hrk").c_str(), 1)) return out;
    HarrikSlot* slot = archive.Locate(member.c_str());
    EXPECT_NE(slot, nullptr) << member;
    if (!slot) return out;
    archive.Seek(slot, 0, 2);
    const int32_t size = archive.Tell(slot);
    archive.Seek(slot, 0, 0);
    const uint8_t* bytes = archive.Lock(slot, 0, 0);
    std::string error;
    EXPECT_TRUE(bytes && platform::Bitmap::FromBmp(bytes, size_t(size), 0, 0, &out, &error)) << member << error;
    archive.Unlock(slot);
    archive.Release(slot);
    return out;
}

std::map<std::string, double> StateLine(const fs::path& file) {
    std::ifstream in(file);
    std::map<std::string, double> values;
    std::string name;
    for (double v; in >> name >> v;) values[name] = v;
    return values;
}

// Whether the frame holds the artwork's `cell` at `at`, pixel for pixel.
bool ShowsCell(const Frame& f, const platform::Bitmap& art, const Rect& cell, Point at) {
    for (int32_t y = cell.top; y < cell.bottom; ++y)
        for (int32_t x = cell.left; x < cell.right; ++x)
            if (f.At(at.x + x - cell.left, at.y + y - cell.top) != As565(art.Pixel(x, y))) return false;
    return true;
}

// True when a two-state indicator shows the given state: its cell matches that state's
// picture in two pixels of three, and better than the other state's. The helmet display's cues
// may cross a lamp (a 2 x 6 gear leg loses a quarter to a cue's circle); the state itself
// changes most of the cell.
bool ShowsState(const Frame& f, const platform::Bitmap& art, const CockpitIndicator<2>& lamp, int state) {
    auto matching = [&](const Rect& cell) {
        int same = 0;
        for (int32_t y = cell.top; y < cell.bottom; ++y)
            for (int32_t x = cell.left; x < cell.right; ++x)
                same += f.At(lamp.at.x + x - cell.left, lamp.at.y + y - cell.top) == As565(art.Pixel(x, y));
        return same;
    };
    const Rect& shown = lamp.states[state];
    const int area = (shown.right - shown.left) * (shown.bottom - shown.top);
    const int same = matching(shown);
    return same * 3 >= area * 2 && same > matching(lamp.states[1 - state]);
}

// What the observer saw of the radar and the map in a saved pass.
struct Contact {
    Point expected, drawn;
    uint8_t colour[3];
};
struct Seen {
    std::vector<Contact> contacts;
    int32_t view = -1;  // the overlay's
    bool radar = false, map = false, landing = false;
    int32_t tile = -1, expectedTile = -2;
    Rect window{};
    std::string mapName;
};

// The tile of a slot the aircraft's whole feet lie in, as the map's tile lists give it.
int32_t ExpectedTile(int32_t slot, double north, double east) {
    TsdTile tiles[kMaxTsdTiles];
    const int32_t n = TsdTiles(slot, tiles);
    const double px = std::trunc(north), py = std::trunc(east), m = kTsdSlotTable[slot].marginFeet;
    for (int32_t i = 0; i < n; ++i)
        if (py > tiles[i].west + m && py <= tiles[i].east - m && px >= tiles[i].south + m && px < tiles[i].north - m)
            return tiles[i].number;
    return 1;
}

Seen Observe(const FlightPass& pass) {
    Seen seen;
    const CPlaneObject* p = pass.player;
    auto* overlay = dynamic_cast<const COverlayObject*>(pass.world->FindObjectByType(kTypeCockpitOverlay));
    if (!p || !overlay) return seen;
    seen.view = overlay->currentView;
    for (const COverlayDevice* d : overlay->views[overlay->currentView].devices) {
        if (const auto* radar = dynamic_cast<const CRadarDevice*>(d); radar && p->masterMode == 1) {
            seen.radar = true;
            const float range[6] = {2, 5, 10, 20, 40, 80};
            const double r = range[p->tsdScaleIndex];
            int32_t k = 0;
            for (auto* node = p->airTracks.head; node && k < CRadarDevice::kShapes; node = node->next, ++k) {
                const AircraftTrack& t = *node->data;
                const bool bar = (t.selected && (t.modelId == 8 || t.modelId == 16)) ||
                                 (t.side == 0 && t.modelId == 8) || (t.side == 1 && t.modelId == 16);
                const CScreenPoly& s = radar->Shape(bar ? CRadarDevice::kBar : CRadarDevice::kChevron, k);
                const double north = (t.position[0] - p->position.x) / 5280.0,
                             east = (t.position[1] - p->position.y) / 5280.0;
                const Point c = radar->Centre();
                const int32_t top = c.y > 200 ? 235 : 7;
                Contact contact{{std::clamp(c.x + int32_t(160 / r * east), 242, 403),
                                 std::clamp(c.y - int32_t(133 / r * north), top, top + 145)},
                                {s.x, s.y},
                                {}};
                std::copy(s.batch.material->diffuseColor, s.batch.material->diffuseColor + 3, contact.colour);
                seen.contacts.push_back(contact);
            }
        }
        if (const auto* map = dynamic_cast<const CTSDMap*>(d); map && (p->masterMode == 0 || p->masterMode == 2)) {
            seen.map = true;
            seen.landing = map->Landing();
            seen.tile = map->MapNumber();
            seen.window = map->Window();
            seen.mapName = map->MapName();
            const int32_t slot = std::max(p->tsdScaleIndex - 2, 0);
            seen.expectedTile = ExpectedTile(slot, p->position.x, p->position.y);
        }
    }
    return seen;
}

class PanelFrames : public ::testing::Test {
protected:
    // Flies the cockpit sortie as `flight` and keeps what was seen in each saved pass.
    void Fly(const std::string& flight, uint32_t seconds) {
        FlightOptions options;
        options.flight = flight;
        options.seconds = seconds;
        options.frameEvery = kEvery;
        std::string error;
        ASSERT_TRUE(LoadFlightScript(VZ_COCKPIT_SORTIE, options.script, error)) << error;
        dir = fs::current_path() / ("panel_frames_" + flight);
        fs::remove_all(dir);
        options.outDir = dir.string();
        HeadlessFlight run(options);
        run.SetObserver([this](const FlightPass& pass) {
            if (pass.pass % kEvery == 0) seen[pass.pass] = Observe(pass);
        });
        ASSERT_EQ(run.Fly(error), HeadlessFlight::Result::Flown) << error;
    }
    bool Load(int pass, Frame& frame, std::map<std::string, double>& state) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d", pass);
        state = StateLine(dir / (std::string(name) + ".txt"));
        return vz_test::ReadPng((dir / (std::string(name) + ".png")).string(), &frame.width, &frame.height, &frame.rgb);
    }
    // Calls `check` (what was seen, the frame, its state line) for every saved frame that no
    // hit's flash washes (the band under the panels stays black), or only for those of the
    // forward view with its panel; the number of frames checked.
    template <typename Check>
    int Frames(bool forwardOnly, Check check) {
        int checked = 0;
        for (const auto& [pass, s] : seen) {
            SCOPED_TRACE("pass " + std::to_string(pass));
            Frame f;
            std::map<std::string, double> state;
            EXPECT_TRUE(Load(pass, f, state));
            if (f.rgb.empty() || f.At(0, 479) != 0 || f.At(639, 479) != 0) continue;
            if (forwardOnly && !(state.at("mode") == 1 && state.at("page") == 0)) continue;
            check(s, f, state);
            ++checked;
        }
        return checked;
    }

    fs::path dir;
    std::map<int, Seen> seen;
};

TEST_F(PanelFrames, TheTestFlightsPanelShowsItsReadoutsRadarAndMaps) {
    Fly("test", 37);
    const platform::Bitmap art = Artwork("Ovr_VorurOdod_Front.BMP");
    ASSERT_GT(art.Width(), 0);
    CockpitLayout l;
    SetLayoutMode0(l);
    std::map<std::string, platform::Bitmap> tiles;
    int radar = 0, contacts = 0, maps = 0, landing = 0;
    const int digits = Frames(true, [&](const Seen& s, const Frame& f, const std::map<std::string, double>& state) {
        // The RPM readout: the percent, leading zeros blank.
        const int rpm = int(100 * state.at("rpm"));
        const int cells[3] = {rpm >= 100 ? rpm / 100 : kDigitBlank, rpm >= 10 ? rpm / 10 % 10 : kDigitBlank, rpm % 10};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ShowsCell(f, art, l.strips[kStripMain][cells[i]], l.rpmDigits[i]))
                << "rpm " << rpm << " digit " << i;
        if (s.radar) {
            ++radar;
            for (const Contact& c : s.contacts) {
                EXPECT_NEAR(c.drawn.x, c.expected.x, 1);
                EXPECT_NEAR(c.drawn.y, c.expected.y, 1);
                // The symbol's colour on the screen around it, unless the frame hides it.
                if (std::hypot(c.drawn.x - 324, c.drawn.y - 308) > 65) continue;
                const uint32_t want = As565(uint32_t(c.colour[0]) << 16 | uint32_t(c.colour[1]) << 8 | c.colour[2]);
                int hits = 0;
                for (int y = c.drawn.y - 10; y <= c.drawn.y + 10; ++y)
                    for (int x = c.drawn.x - 10; x <= c.drawn.x + 10; ++x) hits += f.At(x, y) == want;
                EXPECT_GE(hits, 3) << "contact at " << c.drawn.x << ", " << c.drawn.y;
                ++contacts;
            }
        }
        if (s.map) {
            ++maps;
            landing += s.landing;
            if (!s.landing) {
                EXPECT_EQ(s.tile, s.expectedTile);
            }
            // The window of the map bitmap lies under the frame's window, but for the ownship
            // symbol and what the helmet display draws over it.
            const std::string member = s.mapName.substr(s.mapName.find_last_of('\\') + 1);
            if (!tiles.count(member)) tiles[member] = Artwork(member);
            const platform::Bitmap& map = tiles[member];
            int same = 0, samples = 0;
            for (int y = 0; y < kTsdWindowHeight; y += 7)
                for (int x = 0; x < kTsdWindowWidth; x += 7, ++samples)
                    same += f.At(243 + x, 243 + y) == As565(map.Pixel(s.window.left + x, s.window.top + y));
            EXPECT_GT(same, samples * 9 / 10) << s.mapName;
        }
    });
    EXPECT_GE(digits, 20);
    EXPECT_GE(radar, 5);
    EXPECT_GE(contacts, 5);
    EXPECT_GE(maps, 10);
    EXPECT_GE(landing, 4);
}

TEST_F(PanelFrames, TheSecondFamilysIndicatorPageLightsGearFlapsAndAutopilot) {
    Fly("free", 37);
    const platform::Bitmap art = Artwork("Ovr_RideZire_Front.BMP");
    ASSERT_GT(art.Width(), 0);
    CockpitLayout l;
    SetLayoutMode1(l);
    std::map<std::string, int> lit;
    const int checked = Frames(true, [&](const Seen&, const Frame& f, const std::map<std::string, double>& state) {
        const int gear = int(state.at("gear")), flaps = int(state.at("flaps")), ap = int(state.at("autopilot"));
        EXPECT_TRUE(ShowsState(f, art, l.autoPilot, ap)) << "autopilot " << ap;
        EXPECT_TRUE(ShowsState(f, art, l.leftFlap, flaps)) << "flaps " << flaps;
        EXPECT_TRUE(ShowsState(f, art, l.rightFlap, flaps)) << "flaps " << flaps;
        for (const CockpitIndicator<2>* leg : {&l.noseGear, &l.leftGear, &l.rightGear})
            EXPECT_TRUE(ShowsState(f, art, *leg, gear)) << "gear " << gear;
        lit["gear"] += gear, lit["flaps"] += flaps, lit["autopilot"] += ap;
        lit["gear up"] += !gear, lit["flaps up"] += !flaps;
    });
    EXPECT_GE(checked, 20);
    for (const char* state : {"gear", "flaps", "autopilot", "gear up", "flaps up"}) EXPECT_GE(lit[state], 2) << state;
}

TEST_F(PanelFrames, TheCampaignsMapViewShowsTheBriefMapAndTheComPanelItsLampsOff) {
    Fly("campaign", 7);
    const platform::Bitmap brief = Artwork("Pic_MissionBrief_Text_Gua_1_1.BMP");
    const platform::Bitmap com = Artwork("Ovr_VorurOdod_ComPanel.BMP");
    ASSERT_GT(brief.Width(), 0);
    ASSERT_GT(com.Width(), 0);
    const ComPanelLayout l = ComPanelLayoutFor(false);
    int mapViews = 0, comViews = 0;
    Frames(false, [&](const Seen& s, const Frame& f, const std::map<std::string, double>&) {
        if (s.view == 17) {
            ++mapViews;
            // Below the situation map's place the brief map shows as it is.
            EXPECT_TRUE(ShowsCell(f, brief, {0, 480 + 160, 379, 859}, {l.textAt.x, l.textAt.y + 160}));
        } else if (s.view == 22) {
            ++comViews;
            for (int32_t lamp = 0; lamp < kLamps; ++lamp)
                EXPECT_TRUE(ShowsCell(f, com, l.lamps[lamp].off, l.lamps[lamp].at)) << lamp;
        }
    });
    EXPECT_GE(mapViews, 1);
    EXPECT_GE(comViews, 1);
}

}  // namespace
