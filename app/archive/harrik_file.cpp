/*
 * Opens an archive, checks its directory once, and then serves member reads out of a fixed array
 * of slots. Locate bisects the directory and claims a slot, Lock copies bytes of that member from
 * disk through ReadAt into a buffer the slot owns, and Unlock and Release give the two back in
 * that order. The directory stays in memory while the archive is open, and slots point straight
 * into it. Close does nothing while lockedCount_ is above zero.
 */
#include "app/archive/harrik_file.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/base/byte_reader.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/runtime.h"

namespace {

constexpr uint32_t kReadChunk = 16384;

// The offset field that starts a directory entry.
uint32_t EntryOffsetField(const uint8_t* entry) { return platform::ByteReader(entry, 4).U32(); }

// Leaves the stream at the start, which Open relies on when it reads the count next. A failing
// ftell comes back as -1 and falls to Open's test for fewer than 4 bytes.
int64_t FileSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace

HarrikFile::~HarrikFile() {
    Close();
    // An archive destroyed with a member still locked gives its file back all the same.
    if (file_) std::fclose(file_);
}

// Apart from lockedCount_, the object is written only after the checks have passed, so a refused
// archive leaves it closed and ready for another Open.
int HarrikFile::Open(const char* path, uint32_t slotCount) {
    if (openFlag_ || !path) return 0;
    lockedCount_ = 0;
    // With zero slots one element is still allocated but slotCount_ stays 0, so Locate never finds
    // a free slot.
    auto slots = std::unique_ptr<HarrikSlot[]>(new (std::nothrow) HarrikSlot[slotCount ? slotCount : 1]);
    if (!slots) return 0;
    std::string diskPath = platform::ResolveGamePath(path);
    std::FILE* f = std::fopen(diskPath.c_str(), "rb");
    if (!f) {
        platform::LogOpenFailure(diskPath);
        return 0;
    }
    auto refuse = [&](const char* why) {
        std::fclose(f);
        platform::LogLine("the archive %s cannot be read: %s", diskPath.c_str(), why);
        return 0;
    };
    int64_t fileSize = FileSize(f);
    uint8_t countBytes[4];
    if (fileSize < 4 || std::fread(countBytes, 1, 4, f) != 4) return refuse("it is shorter than its member count");
    const uint32_t count = platform::ByteReader(countBytes, 4).U32();
    // The directory and its end marker must fit the file before anything is allocated.
    int64_t directoryEnd = 4 + int64_t{kEntrySize} * count;
    // With 3 entries the directory ends at 4 + 55 * 3 = 169. The 64-bit sum keeps a huge count
    // from wrapping round to a small value that would pass.
    if (count == 0 || directoryEnd > fileSize) return refuse("its directory does not fit in the file");
    auto directory = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kEntrySize * size_t{count}]);
    if (!directory || std::fread(directory.get(), 1, kEntrySize * size_t{count}, f) != kEntrySize * size_t{count})
        return refuse("its directory could not be read");
    platform::ByteReader entries(directory.get(), kEntrySize * size_t{count});
    // Equal neighbouring offsets pass and describe an empty member. Offsets beyond the file are
    // refused later, in Lock.
    int64_t previous = directoryEnd;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t offset = entries.U32();
        const uint8_t* name = entries.here();
        if (!entries.Skip(kNameSize) || !std::memchr(name, 0, kNameSize)) return refuse("a member name has no end");
        // Offsets may not decrease and the first member may not start inside the directory.
        if (offset < previous) return refuse("its member offsets go backwards");
        previous = offset;
    }
    file_ = f;
    path_ = diskPath;
    slots_ = std::move(slots);
    slotCount_ = slotCount;
    directory_ = std::move(directory);
    entryCount_ = count;
    openFlag_ = 1;
    // The count and the directory have just been read, so the stream stands here and a member that
    // follows directly is read without a seek.
    filePosition_ = directoryEnd;
    fileSize_ = fileSize;
    return 1;
}

void HarrikFile::Close() {
    if (!openFlag_ || lockedCount_ > 0) return;
    slots_.reset();
    slotCount_ = 0;
    directory_.reset();
    entryCount_ = 0;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    openFlag_ = 0;
    filePosition_ = -1;
    fileSize_ = 0;
}

const char* HarrikFile::EntryName(uint32_t i) const {
    if (!directory_ || i >= entryCount_) return nullptr;
    return reinterpret_cast<const char*>(directory_.get() + size_t{i} * kEntrySize + 4);
}

uint32_t HarrikFile::EntryOffset(uint32_t i) const {
    if (!directory_ || i >= entryCount_) return 0;
    return EntryOffsetField(directory_.get() + size_t{i} * kEntrySize);
}

// The public methods that take a slot call this before touching it. After Close slots_ is null, so
// handles kept from before are refused.
bool HarrikFile::OwnsSlot(const HarrikSlot* slot) const {
    return slot && slots_ && slot >= slots_.get() && slot < slots_.get() + slotCount_;
}

// A member ends where the next entry's offset begins. The slot must be in use, and a next entry
// exists because Locate never hands out the last one.
uint32_t HarrikFile::MemberEnd(const HarrikSlot* slot) const { return EntryOffsetField(slot->entry + kEntrySize); }

// Null means either that the name was not found or that no slot is free. The bisection relies on
// the directory being sorted in StrICmp's order.
HarrikSlot* HarrikFile::Locate(const char* name) {
    if (!directory_ || !name || !*name || std::strlen(name) > kMaxNameLength) return nullptr;
    uint32_t low = 0, high = entryCount_;
    const uint8_t* found = nullptr;
    uint32_t index = 0;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        const uint8_t* entry = directory_.get() + size_t{mid} * kEntrySize;
        int order = platform::StrICmp(name, reinterpret_cast<const char*>(entry + 4));
        if (order == 0) {
            found = entry;
            index = mid;
            break;
        }
        if (order < 0)
            high = mid;
        else
            low = mid + 1;
    }
    // The end marker has no successor to bound it, so a name that matches it counts as not found.
    if (!found || index + 1 == entryCount_) return nullptr;
    for (uint32_t s = 0; s < slotCount_; ++s) {
        HarrikSlot& slot = slots_[s];
        if (slot.inUse) continue;
        slot.inUse = 1;
        slot.position = EntryOffsetField(found);
        // Offsets 169 and 269 in neighbouring entries make a member of 100 bytes.
        slot.size = EntryOffsetField(found + kEntrySize) - slot.position;
        slot.entry = found;
        slot.buffer.reset();
        return &slot;
    }
    return nullptr;
}

int HarrikFile::Release(HarrikSlot* slot) {
    // A slot with a locked buffer is refused, so Unlock has to come first.
    if (!OwnsSlot(slot) || !slot->inUse || slot->buffer) return 0;
    slot->inUse = 0;
    slot->entry = nullptr;
    return 1;
}

uint8_t* HarrikFile::Lock(HarrikSlot* slot, int32_t start, int32_t length) {
    // A slot holds one locked buffer at a time, so a second lock is refused.
    if (!OwnsSlot(slot) || !slot->inUse || slot->buffer || start < 0 || length < 0) return nullptr;
    int64_t offset = EntryOffsetField(slot->entry);
    int64_t end = MemberEnd(slot);
    // For a member from 169 to 269, start 40 with length 61 would end at 270 and is refused, while
    // start 40 with length 0 becomes 269 - 169 - 40 = 60 bytes.
    if (end < offset + start + length) return nullptr;
    const int64_t wanted = length == 0 ? end - offset - start : length;
    // A damaged offset past the file is refused before its buffer is allocated.
    if (offset + start + wanted > fileSize_) return nullptr;
    length = static_cast<int32_t>(wanted);
    auto buffer = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (!buffer) return nullptr;
    if (!ReadAt(buffer.get(), static_cast<uint32_t>(offset + start), static_cast<uint32_t>(length))) return nullptr;
    // Counted only after the read has succeeded; on the earlier returns the local buffer frees
    // itself.
    ++lockedCount_;
    slot->buffer = std::move(buffer);
    return slot->buffer.get();
}

int HarrikFile::Unlock(HarrikSlot* slot) {
    if (!OwnsSlot(slot) || !slot->inUse || !slot->buffer) return 0;
    slot->buffer.reset();
    --lockedCount_;
    return 1;
}

// Changes only the recorded position; Lock takes its own start and ignores it. Origins 0 and 1
// must land inside the member, while origin 2 with offset 0 lands exactly on its end, so that Tell
// then gives the length. An empty member refuses every seek.
int HarrikFile::Seek(HarrikSlot* slot, int32_t offset, int origin) {
    if (!OwnsSlot(slot) || !slot->inUse) return 0;
    int64_t start = EntryOffsetField(slot->entry);
    int64_t end = MemberEnd(slot);
    int64_t size = end - start;
    int64_t target;
    switch (origin) {
        case 0:
            if (offset < 0 || offset >= size) return 0;
            target = start + offset;
            break;
        case 1:
            target = int64_t{slot->position} + offset;
            if (target < start || target >= end) return 0;
            break;
        case 2:
            if (offset < 0 || offset >= size) return 0;
            target = end - offset;
            break;
        default: return 0;
    }
    slot->position = static_cast<uint32_t>(target);
    return 1;
}

int32_t HarrikFile::Tell(const HarrikSlot* slot) const {
    if (!OwnsSlot(slot) || !slot->inUse) return -1;
    return static_cast<int32_t>(int64_t{slot->position} - EntryOffsetField(slot->entry));
}

// filePosition_ mirrors where the stream stands, so consecutive reads skip the seek. A length of
// 40000 is read as 16384, 16384 and 7232 bytes. A failed read may already have filled part of the
// buffer.
int HarrikFile::ReadAt(void* buffer, uint32_t offset, uint32_t length) {
    if (!file_) return 0;
    if (filePosition_ != offset) {
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
            filePosition_ = std::ftell(file_);
            return 0;
        }
        filePosition_ = offset;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t done = 0; done < length;) {
        uint32_t chunk = length - done < kReadChunk ? length - done : kReadChunk;
        if (std::fread(out + done, 1, chunk, file_) != chunk) {
            // No unsigned offset equals -1, so the next call is forced to seek.
            filePosition_ = -1;
            return 0;
        }
        done += chunk;
    }
    filePosition_ += length;
    return 1;
}
