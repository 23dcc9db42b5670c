#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// One open member of an archive: the caller's handle from Locate to Release.
struct HarrikSlot {
    uint32_t inUse = 0;
    uint32_t position = 0;              // absolute file offset of the next read
    uint32_t size = 0;                  // bytes
    const uint8_t* entry = nullptr;     // its directory entry
    std::unique_ptr<uint8_t[]> buffer;  // the locked bytes, or null
};

// Reader of a ".hrk" archive: a u32 entry count N (the end marker included), N directory
// entries of 55 bytes {u32 absolute offset, char[51] base name} sorted by the classic
// case-insensitive order, then the member data without gaps. Members are found by bisection
// and read ("locked") into buffers the caller holds until it unlocks them.
class HarrikFile {
public:
    static constexpr uint32_t kEntrySize = 55;
    static constexpr uint32_t kNameSize = 51;
    static constexpr uint32_t kMaxNameLength = 50;

    HarrikFile() = default;
    ~HarrikFile();
    HarrikFile(const HarrikFile&) = delete;
    HarrikFile& operator=(const HarrikFile&) = delete;

    // 1 when the archive at `path` (a game path or an absolute path) is open with
    // `slotCount` member slots; 0 when it was open already or is missing, short or malformed.
    int Open(const char* path, uint32_t slotCount);
    // Closes unless a member buffer is still locked.
    void Close();
    HarrikSlot* Locate(const char* name);
    int Release(HarrikSlot* slot);
    // Reads `length` bytes of the member from `start` (length 0: to the member's end).
    uint8_t* Lock(HarrikSlot* slot, int32_t start, int32_t length);
    int Unlock(HarrikSlot* slot);
    // Origin 0 from the start, 1 from the current position, 2 back from the end.
    int Seek(HarrikSlot* slot, int32_t offset, int origin);
    int32_t Tell(const HarrikSlot* slot) const;
    int ReadAt(void* buffer, uint32_t offset, uint32_t length);

    bool IsOpen() const { return openFlag_ != 0; }
    // The file on disk the archive was opened from.
    const std::string& Path() const { return path_; }
    uint32_t EntryCount() const { return entryCount_; }
    int32_t LockedCount() const { return lockedCount_; }
    // Directory access for the tools: the name and offset of entry i (the end marker is
    // the last entry).
    const char* EntryName(uint32_t i) const;
    uint32_t EntryOffset(uint32_t i) const;

private:
    bool OwnsSlot(const HarrikSlot* slot) const;
    uint32_t MemberEnd(const HarrikSlot* slot) const;

    std::FILE* file_ = nullptr;
    std::string path_;
    std::unique_ptr<HarrikSlot[]> slots_;
    uint32_t entryCount_ = 0;
    uint32_t slotCount_ = 0;
    uint32_t openFlag_ = 0;
    int32_t lockedCount_ = 0;
    std::unique_ptr<uint8_t[]> directory_;
    int64_t filePosition_ = -1;
    int64_t fileSize_ = 0;
};
