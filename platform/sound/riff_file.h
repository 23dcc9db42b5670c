#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

inline constexpr uint32_t kRiffId = FourCC('R', 'I', 'F', 'F');
inline constexpr uint32_t kListId = FourCC('L', 'I', 'S', 'T');

// A chunk found by Descend. dataOffset is the file offset of the chunk's data; for "RIFF"
// and "LIST" chunks the data begins with the form type.
struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t formType = 0;
    uint32_t dataOffset = 0;
    uint32_t flags = 0;
};

// Descend flags: search for a chunk of the given id, or a "RIFF" / "LIST" chunk of the
// given form type, instead of taking the chunk at the current position.
inline constexpr uint32_t kRiffFindChunk = 0x10;
inline constexpr uint32_t kRiffFindRiff = 0x20;
inline constexpr uint32_t kRiffFindList = 0x40;

enum class RiffSeek { Set, Current, End };

// A window into the file's I/O buffer for reading without a copy: bytes from next up to
// endRead are the file's bytes at the current position.
struct RiffBufferInfo {
    const uint8_t* next = nullptr;
    const uint8_t* endRead = nullptr;
};

// A RIFF file read through a buffer of its own. Every read is bounded by the file; a chunk
// header that does not fit its parent or the file is not found.
class RiffFile {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<RiffFile> Open(const std::string& path, size_t bufferSize = 8192);
    ~RiffFile();
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // Reads the chunk header at the current position (with a find flag: the first matching
    // chunk from there, within parent when given) and leaves the position at its data (after
    // the form type of a "RIFF" or "LIST" chunk). With a find flag, chunk.id or
    // chunk.formType names what to find.
    bool Descend(RiffChunk& chunk, const RiffChunk* parent, uint32_t flags);
    // Moves to the end of the chunk (past its pad byte).
    bool Ascend(const RiffChunk& chunk);

    // The bytes read (fewer at the end of the file), or -1 on a read error.
    int64_t Read(void* out, size_t bytes);
    // The new position, or -1 when it would lie outside the file.
    int64_t Seek(int64_t offset, RiffSeek origin);
    int64_t Position() const { return position_; }
    int64_t Size() const { return size_; }

    // Direct access to the I/O buffer: GetInfo gives the window at the current position;
    // Advance takes the position up to info.next and refills the window from there (an
    // empty window at the end of the file); SetInfo takes the position up to info.next.
    bool GetInfo(RiffBufferInfo& info);
    bool Advance(RiffBufferInfo& info);
    bool SetInfo(const RiffBufferInfo& info);

private:
    RiffFile(std::FILE* file, int64_t size, size_t bufferSize);
    bool Fill(int64_t at);
    bool ReadHeader(RiffChunk& chunk, int64_t limit);
    bool InWindow(const uint8_t* p) const;

    std::FILE* file_;
    int64_t size_;
    int64_t position_ = 0;
    std::vector<uint8_t> buffer_;
    int64_t bufferStart_ = 0;
    size_t bufferLength_ = 0;
};

}  // namespace platform
