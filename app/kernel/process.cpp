/*
 * Ties a process to the world, the post office and the execute list for its whole life and gives
 * it a first-in, first-out message queue. Posting adds a record to this process's own queue,
 * sending goes through the post office, and GetMessage takes records out one at a time. Every
 * access to the queue holds the post office's queue lock.
 */
#include "app/kernel/process.h"

#include <mutex>
#include <new>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"

CProcess::CProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, int32_t type,
                   uint32_t userWord, uint32_t mask)
    : world_(world), executeList_(executeList), postOffice_(postOffice), type_(type), userWord_(userWord) {
    worldNode_ = world_->AddObject(this);
    // A constructor cannot return a failure, so a refused registration is only flagged; the base
    // Run then answers 0.
    if (!postOffice_->AttachProcess(this, mask)) errorFlag_ = 1;
    if (!executeList_->Register(this, type_, &executeNode_)) errorFlag_ = 1;
}

CProcess::~CProcess() {
    world_->RemoveObject(worldNode_);
    postOffice_->DetachProcess(this);
    executeList_->Unregister(this, type_, executeNode_);
    std::lock_guard lock(postOffice_->QueueLock());
    queue_.clear();
}

int CProcess::Run() {
    if (errorFlag_) return 0;
    PostedMessage message;
    // The base step throws its messages away. A record posted with group 0 looks like the empty
    // queue and ends the loop early.
    do GetMessage(message);
    while (message.group != 0);
    return 1;
}

void CProcess::GetMessage(PostedMessage& out) {
    std::lock_guard lock(postOffice_->QueueLock());
    if (queue_.empty()) {
        out = PostedMessage{};
        return;
    }
    out = queue_.front();
    queue_.pop_front();
}

int CProcess::PostMessage(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3) {
    std::lock_guard lock(postOffice_->QueueLock());
    try {
        queue_.push_back(PostedMessage{group, id, p1, p2, p3});
    } catch (const std::bad_alloc&) {
        MessageReport("Could not create a message structure!");
        return 0;
    }
    return 1;
}

int CProcess::SendMessage(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3) {
    return postOffice_->Deliver(group, id, p1, p2, p3);
}

int CProcess::NetSend(uint32_t group, uint32_t id, uint32_t size, uint32_t destination, platform::MemoryBlock block) {
    return NetSendMessage(group, id, size, destination, std::move(block), world_);
}

size_t CProcess::QueuedMessages() const {
    std::lock_guard lock(postOffice_->QueueLock());
    return queue_.size();
}
