/*
 * Reads a RIFF file through one buffered window and walks its chunks. position_ is the logical
 * place in the file, and the window is the stretch from bufferStart_ that buffer_ holds; Fill
 * alone moves the window. Descend finds a chunk and leaves the position inside it, and Ascend
 * moves past its end. A caller can also read the window directly: GetInfo lends pointers into it,
 * Advance loads more, and SetInfo hands the reached place back before other calls go on from
 * there.
 */
#include "platform/sound/riff_file.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_reader.h"

namespace platform {

std::unique_ptr<RiffFile> RiffFile::Open(const std::string& path, size_t bufferSize) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    long size = std::ftell(file);
    if (size < 0) {
        std::fclose(file);
        return nullptr;
    }
    // At least 16 bytes, because an empty buffer could never be filled and Read would find no
    // data. The new object takes over the file and closes it.
    return std::unique_ptr<RiffFile>(new RiffFile(file, size, std::max<size_t>(bufferSize, 16)));
}

RiffFile::RiffFile(std::FILE* file, int64_t size, size_t bufferSize) : file_(file), size_(size), buffer_(bufferSize) {}

RiffFile::~RiffFile() { std::fclose(file_); }

// The old window is given up first, so a failure leaves an empty one. At or past the end of the
// file the empty window is a success.
bool RiffFile::Fill(int64_t at) {
    bufferStart_ = at;
    bufferLength_ = 0;
    if (at >= size_) return true;
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return false;
    bufferLength_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return bufferLength_ > 0 || !std::ferror(file_);
}

// Fewer bytes than asked for mean the end of the file. With a 16-byte window at 0 and the position
// at 12, a read of 10 takes 4 bytes, fills again at 16 and takes 6.
int64_t RiffFile::Read(void* out, size_t bytes) {
    auto* dest = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < bytes && position_ < size_) {
        if (position_ < bufferStart_ || position_ >= bufferStart_ + static_cast<int64_t>(bufferLength_)) {
            if (!Fill(position_)) return -1;
            // The file gave nothing although its size promised more; without this the loop would
            // not end.
            if (bufferLength_ == 0) break;
        }
        size_t offset = static_cast<size_t>(position_ - bufferStart_);
        size_t n = std::min(bytes - done, bufferLength_ - offset);
        std::memcpy(dest + done, buffer_.data() + offset, n);
        done += n;
        position_ += static_cast<int64_t>(n);
    }
    return static_cast<int64_t>(done);
}

// Only the position moves, so a seek within the window costs no file access. The end itself is
// allowed: -4 from the end of 100 bytes gives 96, while +1 is refused.
int64_t RiffFile::Seek(int64_t offset, RiffSeek origin) {
    int64_t base = origin == RiffSeek::Set ? 0 : origin == RiffSeek::Current ? position_ : size_;
    int64_t target = base + offset;
    if (target < 0 || target > size_) return -1;
    position_ = target;
    return position_;
}

bool RiffFile::ReadHeader(RiffChunk& chunk, int64_t limit) {
    // Ids are compared as the little-endian words FourCC makes; sizes are little-endian.
    uint8_t header[8];
    if (position_ + 8 > limit || Read(header, 8) != 8) return false;
    ByteReader fields(header, sizeof header);
    chunk.id = fields.U32();
    chunk.size = fields.U32();
    // Taken before the form type is read, so the form type counts as data, as it does in the size.
    // For a RIFF chunk at 0 the data starts at 8 and the position ends at 12.
    chunk.dataOffset = static_cast<uint32_t>(position_);
    chunk.formType = 0;
    chunk.flags = 0;
    if (chunk.id == kRiffId || chunk.id == kListId) {
        uint8_t form[4];
        if (position_ + 4 > limit || Read(form, 4) != 4) return false;
        chunk.formType = ByteReader(form, sizeof form).U32();
    }
    return true;
}

// `chunk` carries the wanted id or form type in and the found chunk out. Chunks are passed over
// whole, so nested ones are not searched, and without a find flag the first chunk matches. On
// failure both `chunk` and the position are as before.
bool RiffFile::Descend(RiffChunk& chunk, const RiffChunk* parent, uint32_t flags) {
    int64_t limit = size_;
    if (parent) limit = std::min<int64_t>(limit, static_cast<int64_t>(parent->dataOffset) + parent->size);
    const uint32_t wantedId = chunk.id;
    const uint32_t wantedForm = chunk.formType;
    const int64_t start = position_;
    for (;;) {
        int64_t headerAt = position_;
        RiffChunk found;
        if (!ReadHeader(found, limit)) break;
        bool match = true;
        if (flags & kRiffFindChunk)
            match = found.id == wantedId;
        else if (flags & kRiffFindRiff)
            match = found.id == kRiffId && found.formType == wantedForm;
        else if (flags & kRiffFindList)
            match = found.id == kListId && found.formType == wantedForm;
        if (match) {
            chunk = found;
            return true;
        }
        // Chunks are padded to an even size: data at 20 with a size of 5 puts the next header at
        // 26.
        int64_t next = static_cast<int64_t>(found.dataOffset) + found.size + (found.size & 1);
        if (next <= headerAt || next > limit) break;
        position_ = next;
    }
    position_ = start;
    return false;
}

bool RiffFile::Ascend(const RiffChunk& chunk) {
    int64_t end = static_cast<int64_t>(chunk.dataOffset) + chunk.size + (chunk.size & 1);
    if (end > size_) return false;
    position_ = end;
    return true;
}

// The end counts as inside, since a caller that has used up the window leaves `next` there.
bool RiffFile::InWindow(const uint8_t* p) const { return p >= buffer_.data() && p <= buffer_.data() + bufferLength_; }

bool RiffFile::GetInfo(RiffBufferInfo& info) {
    // A position right at the window's end needs a new window only while the file goes on; at the
    // end of the file the caller gets next equal to endRead.
    if (position_ < bufferStart_ || position_ > bufferStart_ + static_cast<int64_t>(bufferLength_) ||
        (position_ == bufferStart_ + static_cast<int64_t>(bufferLength_) && position_ < size_)) {
        if (!Fill(position_)) return false;
    }
    info.next = buffer_.data() + (position_ - bufferStart_);
    info.endRead = buffer_.data() + bufferLength_;
    return true;
}

// The new window starts at `next`, so bytes not yet used are loaded again at its front. With the
// window at 32 and `next` 10 bytes in, it starts at 42. True with next equal to endRead means the
// end of the file.
bool RiffFile::Advance(RiffBufferInfo& info) {
    if (!SetInfo(info) || !Fill(position_)) return false;
    info.next = buffer_.data();
    info.endRead = buffer_.data() + bufferLength_;
    return true;
}

// The pointer is measured against the present window, so it must come from that one: after a Read
// or Advance that refilled the buffer, an older pointer would stand for another place.
bool RiffFile::SetInfo(const RiffBufferInfo& info) {
    if (!InWindow(info.next)) return false;
    position_ = bufferStart_ + (info.next - buffer_.data());
    return true;
}

}  // namespace platform
