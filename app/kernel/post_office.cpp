/*
 * Routes messages between processes by group bit and hands network records to the peer session.
 * Attaching adds a node to the list of each bit in the mask, and delivery walks one list, calling
 * PostMessage on each subscriber. Nodes hold plain pointers, so a process must be detached before
 * it is freed. NetSendMessage stands apart from the lists and needs only the session kept in the
 * world.
 */
#include "app/kernel/post_office.h"

#include <bit>
#include <new>

#include "app/kernel/game_world.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"

CPostOffice::~CPostOffice() {
    // Every process detaches itself before the post office goes; free what a faulty
    // shut-down may have left rather than leak it.
    for (Node*& head : lists_) {
        while (head) {
            Node* next = head->next;
            delete head;
            head = next;
        }
    }
}

int CPostOffice::AttachProcess(CProcess* process, uint32_t mask) {
    std::lock_guard lock(lock_);
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit))) continue;
        Node* node = new (std::nothrow) Node{process, nullptr};
        if (!node) {
            MessageReport("CPostOffice Error:\n  Could not attach new process to MessageQueue.\n");
            // Lists joined before the failure keep their node until DetachProcess is called.
            return 0;
        }
        // Walking to the last link appends the node, which keeps subscription order, and serves an
        // empty list alike.
        Node** tail = &lists_[bit];
        while (*tail) tail = &(*tail)->next;
        *tail = node;
    }
    return 1;
}

int CPostOffice::DetachProcess(CProcess* process) {
    std::lock_guard lock(lock_);
    int removed = 0;
    for (Node*& head : lists_) {
        for (Node** link = &head; *link; link = &(*link)->next) {
            if ((*link)->process == process) {
                Node* gone = *link;
                *link = gone->next;
                delete gone;
                removed = 1;
                // One node goes per list, so a process attached twice to a bit stays subscribed
                // once.
                break;
            }
        }
    }
    return removed;
}

int CPostOffice::Deliver(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2, MsgWord p3) {
    // Group 0 has no set bit; countr_zero would give 32, one past the last list. Group 6 goes to
    // list 1 only.
    if (group == 0) return 1;
    std::lock_guard lock(lock_);
    int bit = std::countr_zero(group);
    for (Node* node = lists_[bit]; node; node = node->next) {
        // A refusal ends the delivery: earlier subscribers keep the message and later ones do not
        // get it.
        if (!node->process->PostMessage(group, id, p1, p2, p3)) return 0;
    }
    return 1;
}

// Takes no lock itself; a caller on another thread must hold QueueLock during the walk.
bool CPostOffice::Subscribed(int bit, const CProcess* process) const {
    for (Node* node = lists_[bit]; node; node = node->next)
        if (node->process == process) return true;
    return false;
}

bool CPostOffice::HasSubscriber(uint32_t group) {
    if (group == 0) return false;
    std::lock_guard lock(lock_);
    return lists_[std::countr_zero(group)] != nullptr;
}

int NetSendMessage(uint32_t group, uint32_t id, uint32_t size, uint32_t destination, platform::MemoryBlock block,
                   CGameWorld* world) {
    DPlayInfo* info = world ? world->dplayInfo : nullptr;
    if (group != kGroupNetwork || !info || !info->directPlay || block.empty()) return 0;
    block.SetWord(NetMessageBlock::kNetId, id);
    uint32_t addressee = block.Word(NetMessageBlock::kAddressee);
    if (id != kNetPosition)
        platform::DebugPrintf("SND - %d to %X from %X\n", id, addressee, block.Word(NetMessageBlock::kSender));
    uint32_t to = 0;
    // For the two handshake ids a non-zero destination acts only as a switch, and the block's
    // addressee is used instead. With destination 0 they too go to everyone.
    if (destination != 0) {
        to = destination;
        if (id == kNetAssignSlot) {
            platform::DebugPrintf("Assign Offset %d to %X with %d \n", block.Word(16), addressee, block.Word(20));
            to = addressee;
        } else if (id == kNetJoinResponse) {
            platform::DebugPrintf("Responding to %X \n", addressee);
            to = addressee;
        }
    }
    // Never send more than the block holds, whatever size the caller passed.
    size_t bytes = size < block.size() ? size : block.size();
    return info->directPlay->SendGuaranteed(info->playerId, to, block.data(), bytes) ? 1 : 0;
}
