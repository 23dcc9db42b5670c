#pragma once
#include <cstdint>
#include <cstring>

// A message parameter: a number, a float's bits or a pointer. Parameters are as wide as a
// pointer so that a record can carry an object or a data block on any machine.
using MsgWord = uint64_t;

// The five-word message record. A group word of 0 stands for an empty queue.
struct PostedMessage {
    uint32_t group;
    uint32_t id;
    MsgWord p1;
    MsgWord p2;
    MsgWord p3;
};

template <typename T>
MsgWord PtrWord(T* p) {
    return static_cast<MsgWord>(reinterpret_cast<uintptr_t>(p));
}
template <typename T>
T* WordPtr(MsgWord w) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
}
inline MsgWord FloatWord(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
inline float WordFloat(MsgWord w) {
    uint32_t bits = static_cast<uint32_t>(w);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
