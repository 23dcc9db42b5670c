#pragma once
// One 640 x 480 screen of the menus: a background bitmap, up to 100 sprite elements cut from it
// or from associated bitmaps, up to 100 hot-spot polygons and the links to the following page.
// A builder fills the record, the page list keeps it, the menu process runs it and the
// handlers change its fields. Element e is entry e of every per-element array; its frame f
// and its screen position p are entries [e][f] and [e][p] of the two-dimensional ones.
// Names are UTF-8 and compared byte for byte. Times are milliseconds of platform::ClockMs.
#include <cstdint>
#include <memory>

namespace platform {
class Surface;
}

inline constexpr int kMaxPageElements = 100;
inline constexpr int kMaxElementFrames = 50;
inline constexpr int kMaxElementPositions = 20;
inline constexpr int kMaxHotSpots = 100;
inline constexpr int kMaxHotSpotCorners = 6;
inline constexpr int kHotSpotNameSize = 40;
inline constexpr int kPageSurfaceSlots = 35;  // slot 0 is the page bitmap, 1 to 34 associated
inline constexpr int kPageVideos = 50;
inline constexpr int kBackgroundNames = 9;
inline constexpr int kSurfaceNameSize = 75;
inline constexpr int kElementNameSize = 50;
inline constexpr int kPageNameSize = 52;

// The next page id that means leaving the menus to fly.
inline constexpr int32_t kPageLaunchFlight = 260;

struct HotSpotPoint {
    uint16_t x = 0, y = 0;  // screen pixels, read as signed by the hit test
};

// The hot-spot polygons of a page; the table owns its name and label strings.
class CHotSpotTable {
public:
    CHotSpotTable();
    ~CHotSpotTable();
    CHotSpotTable(const CHotSpotTable&) = delete;
    CHotSpotTable& operator=(const CHotSpotTable&) = delete;

    int32_t count = 0;  // set by the builder before it adds the hot-spots
    char* names[kMaxHotSpots] = {};
    char* labels[kMaxHotSpots] = {};  // the name of the element the hot-spot belongs to
    int32_t pointCounts[kMaxHotSpots] = {};
    HotSpotPoint points[kMaxHotSpotCorners][kMaxHotSpots];  // corner k of hot-spot h: [k][h]
    int32_t targets[kMaxHotSpots] = {};                     // page id it leads to, 0 none
};

struct ElementColorKey {
    int32_t on = 0;
    int32_t red = 0, green = 0, blue = 0;
};

// A plain record; the page list creates it with new and ends it with Destroy and delete.
struct CMenuPage {
    CMenuPage();
    CMenuPage(const CMenuPage&) = delete;
    CMenuPage& operator=(const CMenuPage&) = delete;

    void InitElementStates();
    void InitHeader();
    // Destroys and deletes the records after this one first, so a list goes with its head;
    // then frees the handler's block, the surfaces and the hot-spot strings.
    void Destroy();

    // The handler's own state of a page (the network screens); owned by the page.
    struct ScreenData {
        virtual ~ScreenData() = default;
    };

    int32_t hasVideo = 0;
    int32_t fullScreenVideo = 0;  // a load request leaves its bitmap unloaded
    int32_t videoPlaying = 0;     // while set, the menu music does not start
    int32_t videoX = 0, videoY = 0;
    char videoPaths[kPageVideos][100] = {};
    int32_t backSkipOnce = 0;    // the next switch keeps the target's back page, once
    int32_t backInherit = 0;     // a switch hands this page's back page to the target
    int32_t transitionLock = 0;  // handlers ignore clicks and hovers while set
    int32_t switchDelay = 0;     // ms still to pass before a requested switch
    int32_t lockedHotSpot = -1;  // hovered until another enabled hot-spot is; -1 none
    int32_t layer[kMaxPageElements] = {};
    ElementColorKey colorKey[kMaxPageElements] = {};
    int32_t visible[kMaxPageElements];
    std::unique_ptr<ScreenData> screenData;
    int32_t confirmBlink = 0;
    char name[kPageNameSize] = {};
    int32_t pageId = 0;
    CMenuPage* next = nullptr;  // the following record of the page list
    int32_t autoAdvance = 0;
    int32_t autoDelay = 0;  // ms
    int32_t nextPageId = 0;
    uint16_t joystickCode = 0;
    int32_t switchPending = 0;
    int32_t backPageId = 0;
    std::shared_ptr<platform::Surface> bitmap;
    std::shared_ptr<platform::Surface> surfaces[kPageSurfaceSlots];
    char backgroundNames[kBackgroundNames][kSurfaceNameSize] = {};
    int32_t backgroundIndex = 0;
    char surfaceNames[kPageSurfaceSlots][kSurfaceNameSize] = {};
    int32_t surfaceLoad[kPageSurfaceSlots] = {};
    int32_t elementCount = 0;
    int32_t dirty[kMaxPageElements] = {};
    char elementNames[kMaxPageElements][kElementNameSize] = {};
    int32_t srcLeft[kMaxPageElements][kMaxElementFrames] = {};
    int32_t srcTop[kMaxPageElements][kMaxElementFrames] = {};
    int32_t srcRight[kMaxPageElements][kMaxElementFrames] = {};
    int32_t srcBottom[kMaxPageElements][kMaxElementFrames] = {};
    int32_t screenX[kMaxPageElements][kMaxElementPositions] = {};
    int32_t screenY[kMaxPageElements][kMaxElementPositions] = {};
    int32_t frameCount[kMaxPageElements] = {};
    int32_t positionCount[kMaxPageElements] = {};
    int32_t frameSurface[kMaxPageElements][kMaxElementFrames] = {};
    int32_t enabled[kMaxPageElements] = {};
    int32_t restFrame[kMaxPageElements] = {};
    int32_t frameDelay[kMaxPageElements] = {};  // ms between animation frames
    int32_t lastTick[kMaxPageElements] = {};    // ms; 0 not started
    int32_t lastFrame[kMaxPageElements] = {};
    int32_t loopStart[kMaxPageElements] = {};
    int32_t animating[kMaxPageElements] = {};
    int32_t loopFlag[kMaxPageElements];
    int32_t hideAtEnd[kMaxPageElements] = {};
    int32_t currentFrame[kMaxPageElements] = {};
    int32_t positionIndex[kMaxPageElements] = {};
    CHotSpotTable hotSpots;
};

// The logon page's typed-name state.
struct NameEntry {
    int32_t state = 0;
    uint8_t flag = 0;
    char text[23] = {};  // at most 22 typed
    int32_t words[6] = {};
};
void InitNameEntry(NameEntry* entry);
void ClearNameEntry(NameEntry* entry);

// The world's tear-down of the page list: Destroy on the head, then delete.
void DestroyPageList(CMenuPage* head);
