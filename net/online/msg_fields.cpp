/*
 * Moves texts between strings and the fixed fields of a NetMsg, treating its slots as raw bytes.
 * Writes are cut to leave room for a terminator, and reads stop at the field's end even when none
 * is there.
 */
#include "net/online/msg_fields.h"

#include <cstring>

namespace {

char* FieldAt(NetMsg& message, int slot) { return reinterpret_cast<char*>(&message.slot[slot]); }

}  // namespace

void PutText(NetMsg& message, int slot, int fieldBytes, const char* text) {
    char* field = FieldAt(message, slot);
    // Clearing the whole field first supplies the terminator and keeps stale memory out of the
    // sent message.
    std::memset(field, 0, size_t(fieldBytes));
    if (text) std::memcpy(field, text, strnlen(text, size_t(fieldBytes) - 1));
}

std::string TextOf(const NetMsg& message, int slot, int fieldBytes) {
    const char* field = reinterpret_cast<const char*>(&message.slot[slot]);
    return std::string(field, strnlen(field, size_t(fieldBytes)));
}

void CopyText(char* destination, size_t size, const std::string& text) {
    // With size 0, size - 1 would wrap to a huge count.
    if (size == 0) return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

void SetOut(std::string* out, const std::string& text) {
    if (out) *out = text;
}
