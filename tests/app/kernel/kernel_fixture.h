/*
 * Wires a world, a post office and an execute list together for the kernel tests and supplies a
 * process whose behaviour they can script. A RecordingProcess joins all three through its base
 * constructor, is steered through its public fields and logs its calls to a journal, which may be
 * null.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/frame_passes.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/process.h"

// The three kernel singletons, as InitScene makes them.
struct Kernel {
    AppState appState;
    CPostOffice postOffice;
    CGameWorld world;
    CExecuteList executeList{&appState};
    // Runs while the members are still alive, since dying processes leave all three. A process on
    // the stack must be declared after its Kernel, so that it is gone by now.
    ~Kernel() { world.DeleteAllObjects(); }
};

// A process that writes its name into a shared journal when run, and can be told to fail.
class RecordingProcess : public CProcess, public EndFrameDrawer, public FrameFlusher, public ExclusiveVideo {
public:
    RecordingProcess(Kernel& k, int32_t type, std::string name, std::vector<std::string>* journal, uint32_t mask = 0)
        : CProcess(&k.world, &k.executeList, &k.postOffice, type, 0, mask), name_(std::move(name)), journal_(journal) {}

    int Run() override {
        if (journal_) journal_->push_back(name_);
        if (onRun) onRun();
        // Tested after onRun, so an error flag raised inside the callback already makes this run
        // return 0.
        if (ErrorFlag()) return 0;
        return fail ? 0 : 1;
    }
    int EndFrameDraw(int) override {
        if (journal_) journal_->push_back(name_ + ".EndFrameDraw");
        return 1;
    }
    int Flush() override {
        if (journal_) journal_->push_back(name_ + ".Flush");
        return 1;
    }
    bool Exclusive() const override { return exclusive; }
    int InitDeviceObjects() override {
        if (journal_) journal_->push_back(name_ + ".Init");
        return fail ? 0 : 1;
    }

    std::vector<PostedMessage> Drain() {
        std::vector<PostedMessage> out;
        // The comma fetches first and tests second: an empty queue yields group 0, which ends the
        // loop before anything is pushed.
        for (PostedMessage m; GetMessage(m), m.group != 0;) out.push_back(m);
        return out;
    }

    bool fail = false;
    bool exclusive = false;
    std::function<void()> onRun;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};
