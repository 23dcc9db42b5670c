#pragma once
// The singly linked lists of world objects that the scene's mask query hands out: nodes
// {object, next}, made and freed by the two functions below.

class CWorldObject;

struct ObjectNode {
    CWorldObject* object;
    ObjectNode* next;
};

// Appends {object, null} at the end of the list whose head `head` points at; 1, or 0 (list
// unchanged) when the node cannot be allocated.
int AppendPtrNode(ObjectNode** head, CWorldObject* object);
// Frees every node and sets the head to null; the objects are not touched.
void FreePtrNodeList(ObjectNode** head);
