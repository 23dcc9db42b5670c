#pragma once
// The menu process: while it exists the game is in its menus. It owns the menu artwork archive,
// runs the current page every frame (bitmap loading, switching, drawing, hover, animation and
// network refresh), turns input, network and video messages into calls of the page handlers,
// carries the developer keys and typed codes, and leaves the menus for a flight when a page
// sets the menu result to fly. The set-up makes one at start-up and after every flight; the
// launch asks the mission launcher to delete it.
#include <cstdint>

#include "app/kernel/process.h"
#include "platform/base/memory_block.h"

class CBltManager;
struct CMenuPage;

class CMenuPageObj : public CProcess {
public:
    static constexpr uint32_t kMask = kGroupInput | kGroupMovingObjects | kGroupNetwork | kGroupVideoEnd;
    static constexpr int kTypedCodeSize = 16;

    CMenuPageObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CBltManager* blitManager);
    ~CMenuPageObj() override;

    void ReleaseDeviceObjects() override;
    int InitDeviceObjects() override;
    int RestoreSurfaces() override;
    // 0 stops the simulation (a fatal error has been reported).
    int Run() override;

    // Drains the queue: clicks, moves, keys, joystick codes, network records and video ends.
    void ProcessMessages();
    // One typed character against the developer codes of the developer_codes setting.
    void CheckTypedCode(int32_t c);
    // Prepares the display for a flight: the recorded driver again and no menu cursor.
    void ResetModeTo640x400();
    // The option files, read again by every menu set-up.
    void LoadOptionFiles();
    void ApplySetupVars();
    // The flight the start_flight setting names, in place of the menus: launched by the first
    // Run without the intro, in the game mode given, leaving the pilot file untouched.
    void LaunchNamedFlight(uint32_t mode);

    // What tests read of the frame step's state.
    uint32_t MousePosition() const { return mouse_; }
    const char* TypedCodePrefix() const { return typed_; }
    int32_t LastInputKind() const { return lastInput_; }
    bool Redraw() const { return redraw_ != 0; }
    bool NetworkUpdate() const { return netUpdate_ != 0; }
    bool MusicStart() const { return musicStart_ != 0; }

private:
    // The page the menus open on, from the game mode and the page they were left at; clears the
    // quit flag it reads.
    int32_t FirstPage();
    // Leaves the menus: saves the pilot, readies the display, asks for the mission and for this
    // process's deletion; 1.
    int Launch();
    void StartMusic(const CMenuPage* page);
    // Queues the page; falls back once to its back page. 0 after a report when that fails too.
    int QueuePage(CMenuPage*& page);
    // Loads a page's bitmaps, falling back once to its back page; 0 after the report.
    int LoadPage(CMenuPage*& page);

    void TakeInput(const PostedMessage& m);
    void TakeKey(int32_t key);
    void TakeNetworkRecord(const PostedMessage& m);
    void TakeVideoEnd();
    void AddChatLine(const platform::MemoryBlock* record);
    void DeveloperKey(int32_t key);
    // The launch of a developer key: the page remembered for this drain, the pilot to be saved,
    // the mode; only while the menus stay.
    bool RequestLaunch(uint32_t mode);
    void QuickLaunch(uint32_t mode);

    CBltManager* blitManager_;
    int32_t loadRequest_ = 0;
    uint32_t mouse_ = 0;
    int32_t entered_ = 1;
    int32_t killSum_ = 0;  // the developer key '5''s running sum
    int32_t loading_ = 0;
    int32_t lastInput_ = 0;
    int32_t redraw_ = 1;
    int32_t netUpdate_ = 0;
    char typed_[kTypedCodeSize] = {};
    int32_t musicStart_ = 1;
    int32_t rememberedPage_ = -1;  // the page a launch key was pressed on, for this drain only
    // A flight the start_flight setting names: launched at once, the pilot left as it is.
    bool namedFlight_ = false;
    uint32_t namedFlightMode_ = 0;
};

// The set-up's maker of the menu process.
CProcess* CreateMenuProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                            CProcess* blitManager);
