#pragma once
#include <new>

// The program's doubly linked list of pointers. A node is the handle by which its owner
// later unlinks it, so nodes never move while they are in the list.
template <typename T>
struct PtrNode {
    T* data;
    PtrNode* next;
    PtrNode* prev;
};

template <typename T>
struct PtrList {
    PtrNode<T>* head = nullptr;
    PtrNode<T>* tail = nullptr;

    PtrList() = default;
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    ~PtrList() { Clear(); }

    bool Empty() const { return head == nullptr; }

    // Appends a node for data and returns it; null (list unchanged) when memory runs out.
    PtrNode<T>* AddTail(T* data) {
        auto* node = new (std::nothrow) PtrNode<T>{data, nullptr, tail};
        if (!node) return nullptr;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        return node;
    }

    // Puts a node for data in front and returns it; null (list unchanged) when memory runs out.
    PtrNode<T>* AddHead(T* data) {
        auto* node = new (std::nothrow) PtrNode<T>{data, head, nullptr};
        if (!node) return nullptr;
        if (head)
            head->prev = node;
        else
            tail = node;
        head = node;
        return node;
    }

    // Unlinks and frees a node of this list.
    void Remove(PtrNode<T>* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            head = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            tail = node->prev;
        delete node;
    }

    // Frees every node; the data pointed to is not touched.
    void Clear() {
        while (head) Remove(head);
    }

    // Iteration over the data pointers. The successor is read after the body has run,
    // so a node appended during the walk is visited too.
    struct Iterator {
        PtrNode<T>* node;
        T* operator*() const { return node->data; }
        Iterator& operator++() {
            node = node->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node != other.node; }
    };
    Iterator begin() const { return {head}; }
    Iterator end() const { return {nullptr}; }
};
