#pragma once
#include <cstdint>

#include "app/kernel/address_book.h"
#include "app/kernel/pointer_list.h"

class CProcess;
struct AppState;

// The per-frame scheduler: calls Run on every live process once per frame in a fixed order
// by process type, and keeps the game clock and the tick flags.
class CExecuteList {
public:
    explicit CExecuteList(AppState* appState = nullptr);
    ~CExecuteList();
    CExecuteList(const CExecuteList&) = delete;
    CExecuteList& operator=(const CExecuteList&) = delete;

    int Register(CProcess* process, int32_t type, PtrNode<CProcess>** outNode);
    int Unregister(CProcess* process, int32_t type, PtrNode<CProcess>* node);

    int RunFrame();
    int RunPausedFrame();

    // The block whose first word receives the clock every pass.
    void SetAppState(AppState* appState) { appState_ = appState; }

    float clock = 0.0f;
    uint32_t twoSecondFlag = 0;
    uint32_t oneSecondFlag = 0;
    uint32_t halfSecondFlag = 0;
    bool Stopped() const { return stopFlag_ != 0; }
    CProcess* Slot(int32_t type) const;

    // Wall time of the frames run so far, split where the world's processes and the sound end
    // and the drawing of the frame (scene, land, overlays, viewport, videos, blits) begins.
    struct StageSeconds {
        double simulation = 0;
        double drawing = 0;
    };
    const StageSeconds& Stages() const { return stages_; }

private:
    CProcess** SlotFor(int32_t type);
    bool RunSlot(int32_t type);
    bool RunOne(CProcess* process);
    bool Fail();
    bool FlushBlits();
    bool DrawSceneEnd();
    int RunPass();

    PtrList<CProcess> mainList_;
    PtrList<CProcess> videoList_;
    // By type; the single-slot types run from the mission launcher to the full-screen movie.
    CProcess* slots_[kTypeFullScreenMovie + 1] = {};
    uint32_t startTime_;
    float lastTwoSecondTick_ = 0.0f;
    float lastOneSecondTick_ = 0.0f;
    float lastHalfSecondTick_ = 0.0f;
    uint32_t stopFlag_ = 0;
    AppState* appState_;
    StageSeconds stages_;
    double drawingStart_ = 0;  // set by the pass where its drawing begins
};
