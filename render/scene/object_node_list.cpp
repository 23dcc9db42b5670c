/*
 * Builds and frees singly linked lists, walking to the last link to append and moving the head
 * forward before each node is deleted.
 */
#include "render/scene/object_node_list.h"

#include <new>

int AppendPtrNode(ObjectNode** head, CWorldObject* object) {
    auto* node = new (std::nothrow) ObjectNode{object, nullptr};
    if (!node) return 0;
    ObjectNode** link = head;
    while (*link) link = &(*link)->next;
    *link = node;
    return 1;
}

void FreePtrNodeList(ObjectNode** head) {
    while (ObjectNode* node = *head) {
        *head = node->next;
        delete node;
    }
}
