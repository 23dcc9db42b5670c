#pragma once
#include <cstdint>

#include "platform/base/byte_reader.h"

// The field codec of the online messages. A format string is a run of letters, counts in
// hexadecimal, characters that are not letters skipped:
//   l  4 bytes big-endian          w, u  2 bytes big-endian, received sign- / zero-extended
//   b  1 byte, zero-extended       c     1 byte, sign-extended
//   sNN    a text of at most NN - 1 characters in NN / 4 slots; a length byte, then the text
//   mNNN   a byte count slot, then NNN bytes in NNN / 4 slots; a u16 count, then the bytes
//   aNN(f) an element count slot, then NN elements of format f; a count byte, then the elements
// Every field takes 32-bit slots in memory; texts and blocks hold their bytes in memory order.

// Two or three hexadecimal digits of a format: the value, or -1.
int PkHex2(const char* digits);
int PkHex3(const char* digits);
// Copies an array's element format, which starts after its '(', into `out` (at most
// `capacity` - 1 characters): the position of the closing ')', or null when there is none,
// the element format holds another array, or it does not fit.
const char* PkCopySubFormat(char* out, int capacity, const char* elementFormat);
// The slots a format takes in memory, or -1 for a malformed format.
int PkCountSlots(const char* format);
// The byte sum modulo 256 (0 for n below 1).
uint8_t PkChecksum(const uint8_t* bytes, int n);

// Codes the fields in `source` (at most `sourceSlots`) into `destination` (at most
// `capacity` bytes): the bytes written, or -1 when the format is malformed, a block's count
// is above its size, or the bytes do not fit. `slotCount` gets the slots the format took.
int PkEncodeFields(uint8_t* destination, int capacity, const char* format, const uint32_t* source, int sourceSlots,
                   int* slotCount);
// Decodes fields from `in` into `destination` (at most `destinationSlots`): the bytes read,
// or -1 when a field runs past the bytes, a block's count is above its size, the format is
// malformed or does not fit. Bytes after the last field are left unread.
int PkDecodeFields(uint32_t* destination, int destinationSlots, const char* format, platform::ByteReader& in,
                   int* slotCount);
