#pragma once
#include <cstdint>
#include <deque>

#include "platform/base/memory_block.h"

#include "app/kernel/address_book.h"
#include "app/kernel/pointer_list.h"
#include "app/kernel/posted_message.h"

class CGameWorld;
class CExecuteList;
class CPostOffice;

// Base of every active object of the game. The constructor makes the process visible to
// the world, the post office and the execute list before the derived constructor runs;
// the destructor takes it out of all three.
class CProcess {
public:
    CProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, int32_t type, uint32_t userWord,
             uint32_t mask);
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    virtual void ReleaseDeviceObjects() {}
    virtual int InitDeviceObjects() { return 1; }
    virtual int RestoreSurfaces() { return 1; }
    // One step per frame; 0 stops the execute list for the rest of the run.
    virtual int Run();
    virtual int Notify(uint32_t) { return 1; }

    // Takes the oldest queued message; an empty queue yields five zero words.
    void GetMessage(PostedMessage& out);
    int PostMessage(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3);
    int SendMessage(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3);
    int NetSend(uint32_t group, uint32_t id, uint32_t size, uint32_t destination, platform::MemoryBlock block);

    int32_t Type() const { return type_; }
    bool ErrorFlag() const { return errorFlag_ != 0; }
    void SetErrorFlag() { errorFlag_ = 1; }
    float LastRunTime() const { return lastRunTime_; }
    void SetLastRunTime(float t) { lastRunTime_ = t; }
    size_t QueuedMessages() const;

    CGameWorld* World() const { return world_; }
    CExecuteList* ExecuteList() const { return executeList_; }
    CPostOffice* PostOffice() const { return postOffice_; }

private:
    PtrNode<CProcess>* executeNode_ = nullptr;
    PtrNode<CProcess>* worldNode_ = nullptr;
    CGameWorld* world_;
    CExecuteList* executeList_;
    CPostOffice* postOffice_;
    std::deque<PostedMessage> queue_;
    int32_t type_;
    uint32_t errorFlag_ = 0;
    float lastRunTime_ = 0.0f;
    uint32_t userWord_;
};
