#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/kernel/pk_kern.h"

// Texts in a NetMsg's slots: an sNN field holds at most NN - 1 characters and its terminator
// in NN / 4 slots, starting at `slot`.

// Writes `text` cut to the field (null counts as empty).
void PutText(NetMsg& message, int slot, int fieldBytes, const char* text);
// The field's text, up to its terminator or the field's end.
std::string TextOf(const NetMsg& message, int slot, int fieldBytes);
// Copies `text` into a buffer of `size` bytes, cut to fit and always terminated.
void CopyText(char* destination, size_t size, const std::string& text);
// Sets an out text that may be absent.
void SetOut(std::string* out, const std::string& text);
