#pragma once
#include <cstdint>

#include "app/archive/scramble_key.h"

class HarrikFile;
struct HarrikSlot;

// A text member of an archive, held in memory, descrambled byte by byte as it is read and
// handed out as tokens separated by tab, line feed or carriage return (blanks belong to a
// token). A member must be read from its start in one pass. A failed read reports and
// leaves the output unchanged; a read past the end gives an empty token and the value 0.
class CHarrikIFStream {
public:
    static constexpr uint32_t kMaxTokenLength = 255;

    CHarrikIFStream() = default;
    ~CHarrikIFStream();
    CHarrikIFStream(const CHarrikIFStream&) = delete;
    CHarrikIFStream& operator=(const CHarrikIFStream&) = delete;

    // Opens the member `name` (folders before its last backslash are ignored) of `archive`.
    int Open(const char* name, HarrikFile* archive);
    void Close();

    CHarrikIFStream& ReadInt(int32_t& out);
    CHarrikIFStream& ReadLong(int32_t& out);
    CHarrikIFStream& ReadFloat(float& out);
    // `out` holds at least 256 bytes.
    CHarrikIFStream& ReadString(char* out);

    int ReadToken();
    uint8_t GetByte();
    int LocateMember(const char* name, HarrikFile* archive);

    // A quiet stream does not report a missing member or a refused archive key (the program's
    // start names a bad key); set it before Open.
    void SetQuiet(bool quiet) { quiet_ = quiet ? 1 : 0; }
    bool IsOpen() const { return open_ != 0; }
    bool AtEnd() const { return end_ != 0; }
    const char* Token() const { return token_; }

private:
    const uint8_t* buffer_ = nullptr;
    const uint8_t* cursor_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    uint32_t descramble_ = 0;
    uint32_t open_ = 0;
    uint32_t quiet_ = 0;
    uint32_t end_ = 0;
    HarrikFile* archive_ = nullptr;
    HarrikSlot* slot_ = nullptr;
    char token_[kMaxTokenLength + 1] = {};
    ScrambleKey key_;
};
