/*
 * Runs the registered processes once per frame in a fixed order. Types known to SlotFor hold one
 * slot each; the others queue in registration order, video controls in a list of their own.
 * RunFrame sets the clock and tick flags before RunPass walks slots and lists, while
 * RunPausedFrame runs a small subset. A process whose Run returns 0 raises stopFlag_, which ends
 * the pass and makes RunFrame return 0 while it stays set.
 */
#include "app/kernel/execute_list.h"

#include "app/kernel/app_state.h"
#include "app/kernel/frame_passes.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"

CExecuteList::CExecuteList(AppState* appState) : startTime_(platform::ClockMs()), appState_(appState) {}

CExecuteList::~CExecuteList() {
    if (!mainList_.Empty()) MessageReport("Stuff still in execute list...");
}

// Null means the type lives in a list. The type value itself indexes slots_, so a newly slotted
// type must fit the array.
CProcess** CExecuteList::SlotFor(int32_t type) {
    switch (type) {
        case kTypeMissionLauncher:
        case kTypeViewport:
        case kTypeScene:
        case kTypeJoystick:
        case kTypeSoundManager:
        case kTypeBltManager:
        case kTypeMouseCursor:
        case kTypeEmptySlot:
        case kTypeCockpitOverlay:
        case kTypeLandTiles:
        case kTypeScreenTint:
        case kTypeFullScreenMovie: return &slots_[type];
        default: return nullptr;
    }
}

CProcess* CExecuteList::Slot(int32_t type) const {
    return const_cast<CExecuteList*>(this)->SlotFor(type) ? slots_[type] : nullptr;
}

int CExecuteList::Register(CProcess* process, int32_t type, PtrNode<CProcess>** outNode) {
    *outNode = nullptr;
    // Slotted types leave outNode null, which is how Unregister later tells them from listed ones.
    if (CProcess** slot = SlotFor(type)) {
        *slot = process;
        return 1;
    }
    *outNode = (type == kTypeVideoControl ? videoList_ : mainList_).AddTail(process);
    return 1;
}

int CExecuteList::Unregister(CProcess*, int32_t type, PtrNode<CProcess>* node) {
    // The type must be the one given at registration, since it picks the list the node is removed
    // from.
    if (node) {
        (type == kTypeVideoControl ? videoList_ : mainList_).Remove(node);
        return 1;
    }
    CProcess** slot = SlotFor(type);
    if (!slot) return 0;
    *slot = nullptr;
    return 1;
}

bool CExecuteList::Fail() {
    stopFlag_ = 1;
    return false;
}

bool CExecuteList::RunOne(CProcess* process) { return process->Run() != 0 || Fail(); }

// The casts are made when the calls are due: at registration the derived part of the
// process is not yet constructed.
bool CExecuteList::FlushBlits() {
    // An empty slot, or a process without the interface, gives null here and counts as success.
    auto* flusher = dynamic_cast<FrameFlusher*>(slots_[kTypeBltManager]);
    return !flusher || flusher->Flush() || Fail();
}

bool CExecuteList::DrawSceneEnd() {
    auto* drawer = dynamic_cast<EndFrameDrawer*>(slots_[kTypeScene]);
    return !drawer || drawer->EndFrameDraw(1) || Fail();
}

bool CExecuteList::RunSlot(int32_t type) { return !slots_[type] || RunOne(slots_[type]); }

int CExecuteList::RunFrame() {
    if (stopFlag_) return 0;
    clock = static_cast<float>(static_cast<uint32_t>(platform::ClockMs() - startTime_) * 0.001);
    oneSecondFlag = twoSecondFlag = halfSecondFlag = 0;
    // The tick restarts from the current clock, so a late frame is not made up for: with the last
    // tick at 10.0, a frame at 12.7 raises the flag once and the next comes after 13.7.
    if (clock - lastOneSecondTick_ > 1.0f) {
        lastOneSecondTick_ = clock;
        oneSecondFlag = 1;
    }
    if (clock - lastTwoSecondTick_ > 2.0f) {
        lastTwoSecondTick_ = clock;
        twoSecondFlag = 1;
    }
    if (clock - lastHalfSecondTick_ > 0.5f) {
        lastHalfSecondTick_ = clock;
        halfSecondFlag = 1;
    }
    if (appState_) appState_->frameClock = clock;
    const double start = platform::WallSeconds();
    drawingStart_ = start;  // a pass of videos or a movie alone only draws
    const int result = RunPass();
    const double end = platform::WallSeconds();
    // RunPass moves drawingStart_ forward once simulation is done. Start 5.000, drawing 5.004 and
    // end 5.010 add 4 ms and 6 ms; a pass that ends earlier adds 0 to simulation.
    stages_.simulation += drawingStart_ - start;
    stages_.drawing += end - drawingStart_;
    return result;
}

int CExecuteList::RunPass() {
    if (!RunSlot(kTypeMissionLauncher)) return 0;

    // Decided before the input processes run, so a video they start or end changes the mode only
    // from the next pass.
    bool exclusiveVideo = false;
    for (CProcess* video : videoList_) {
        auto* control = dynamic_cast<ExclusiveVideo*>(video);
        if (control && control->Exclusive()) {
            exclusiveVideo = true;
            break;
        }
    }

    if (!RunSlot(kTypeMouseCursor) || !RunSlot(kTypeJoystick)) return 0;

    if (exclusiveVideo) {
        for (CProcess* video : videoList_)
            if (!RunOne(video)) return 0;
        if (!RunSlot(kTypeBltManager)) return 0;
        return FlushBlits() ? 1 : 0;
    }

    // A movie replaces the simulation, the drawing and the blit flush, but the launcher and input
    // have already run.
    if (slots_[kTypeFullScreenMovie]) return RunSlot(kTypeFullScreenMovie) ? 1 : 0;

    for (CProcess* process : mainList_) {
        if (!RunOne(process)) return 0;
        // Set after Run, so during Run the process still holds the time of its previous pass.
        process->SetLastRunTime(clock);
    }
    if (!RunSlot(kTypeSoundManager)) return 0;
    drawingStart_ = platform::WallSeconds();
    for (int32_t type : {kTypeScene, kTypeLandTiles, kTypeCockpitOverlay, kTypeScreenTint, kTypeViewport})
        if (!RunSlot(type)) return 0;
    for (CProcess* video : videoList_)
        if (!RunOne(video)) return 0;
    if (!RunSlot(kTypeBltManager)) return 0;
    // The scene's end-of-frame drawing must succeed before the blits are flushed.
    if (!DrawSceneEnd() || !FlushBlits()) return 0;
    return RunSlot(kTypeEmptySlot) ? 1 : 0;
}

// Leaves the clock and tick flags as the last full frame set them.
int CExecuteList::RunPausedFrame() {
    if (!RunSlot(kTypeMouseCursor) || !RunSlot(kTypeBltManager)) return 0;
    for (CProcess* process : mainList_) {
        if (process->Type() == kTypeSoundStream) {
            if (!RunOne(process)) return 0;
            // Only the first sound stream in the list runs while paused.
            break;
        }
    }
    return RunSlot(kTypeSoundManager) ? 1 : 0;
}
