/*
 * Reads a scrambled text member as a run of tokens and converts them to numbers or strings. Open
 * fetches the key, then LocateMember finds the member and locks it whole; after that each typed
 * read asks ReadToken for a token, which pulls plain bytes from GetByte. position_ is both the
 * place in the member and the index into the key, so it must advance together with cursor_. The
 * stream borrows the archive's slot and buffer until Close, so the archive must outlive it.
 */
#include "app/archive/harrik_ifstream.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"

namespace {

bool Separator(uint8_t c) { return c == 9 || c == 10 || c == 13; }

// The runtime's conversions, kept within range so that a wild number in a data file
// cannot overflow: integers saturate at the 32-bit limits, reals at infinity.
int32_t ToInt(const char* text) {
    // Parsing stops at the first character that cannot belong to the number: "12 knots" gives 12,
    // and an empty token gives 0.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

float ToFloat(const char* text) {
    double v = std::strtod(text, nullptr);
    // Converting a finite double beyond float's range is undefined in C++, hence the explicit
    // infinities.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(v);
}

}  // namespace

CHarrikIFStream::~CHarrikIFStream() { Close(); }

int CHarrikIFStream::Open(const char* name, HarrikFile* archive) {
    if (open_) {
        MessageReport("CHarrikIFStream:  attempted to re-open an open stream!");
        return 0;
    }
    end_ = 0;
    std::string error;
    // The key comes before the member, so a failure here leaves no slot to give back.
    if (!ArchiveScrambleKey(key_, error)) {
        if (!quiet_) MessageReport("CHarrikIFStream:  cannot read %s: %s", name ? name : "", error.c_str());
        return 0;
    }
    if (LocateMember(name, archive)) {
        descramble_ = 1;
        open_ = 1;
        return 1;
    }
    if (!quiet_) MessageReport("CHarrikIFStream:  Unable to find file %s in HarrikFile", name ? name : "");
    return 0;
}

int CHarrikIFStream::LocateMember(const char* name, HarrikFile* archive) {
    if (!archive || !name) return 0;
    const ReportedFile reported(archive->Path());
    const char* base = std::strrchr(name, '\\');
    base = base ? base + 1 : name;
    HarrikSlot* slot = archive->Locate(base);
    if (!slot) {
        if (!quiet_) MessageReport("CHarrikIFStream:  Failed to locate file %s within HarrikFile", name);
        return 0;
    }
    uint8_t* buffer = archive->Lock(slot, 0, 0);
    if (!buffer) {
        MessageReport("CHarrikIFStream:  Failed to lock file %s within HarrikFile", name);
        // Without this the slot would stay taken although no stream refers to it.
        archive->Release(slot);
        return 0;
    }
    archive_ = archive;
    slot_ = slot;
    buffer_ = cursor_ = buffer;
    archive->Seek(slot, 0, 2);
    // The extra 1 is the line feed that GetByte adds: a 10-byte member gets size_ 11, with the
    // line feed at position 10.
    size_ = static_cast<uint32_t>(archive->Tell(slot)) + 1;
    archive->Seek(slot, 0, 0);
    position_ = 0;
    return 1;
}

void CHarrikIFStream::Close() {
    if (archive_ && slot_) {
        // Unlock must precede Release, which refuses a slot that still has its buffer.
        archive_->Unlock(slot_);
        archive_->Release(slot_);
    }
    buffer_ = cursor_ = nullptr;
    size_ = position_ = 0;
    // quiet_ is cleared as well, so SetQuiet has to be repeated before another Open.
    descramble_ = open_ = quiet_ = end_ = 0;
    archive_ = nullptr;
    slot_ = nullptr;
}

uint8_t CHarrikIFStream::GetByte() {
    if (position_ >= size_) {
        end_ = 1;
        return 0;
    }
    // The place one past the member's last byte reads as a line feed, so that a member
    // without a final line break still ends its last token.
    if (position_ == size_ - 1) {
        ++position_;
        return 10;
    }
    uint8_t stored = *cursor_++;
    uint32_t at = position_++;
    return descramble_ ? key_.Plain(stored, at) : stored;
}

// Several separators in a row never yield an empty token. For a member holding just "ab", the
// first call ends on the added line feed with end_ still 0; the second finds nothing, sets end_
// and returns 1 with an empty token.
int CHarrikIFStream::ReadToken() {
    token_[0] = '\0';
    uint8_t c = GetByte();
    while (!end_ && Separator(c)) c = GetByte();
    if (end_) return 1;
    uint32_t length = 0;
    for (;;) {
        // A token of exactly 255 characters passes; a 256th character fails the read.
        if (length == kMaxTokenLength) {
            token_[length] = '\0';
            MessageReport("CHarrikIFStream:  file contains string that exceeds HRK_IFSTREAM_MAXTOKENLEN!");
            return 0;
        }
        token_[length++] = static_cast<char>(c);
        if (position_ >= size_) break;
        c = GetByte();
        if (end_ || Separator(c)) break;
    }
    token_[length] = '\0';
    return 1;
}

CHarrikIFStream& CHarrikIFStream::ReadInt(int32_t& out) {
    if (ReadToken())
        out = ToInt(token_);
    else
        MessageReport("CHarrikIFStream:  int-read error");
    return *this;
}

CHarrikIFStream& CHarrikIFStream::ReadLong(int32_t& out) {
    if (ReadToken())
        out = ToInt(token_);
    else
        MessageReport("CHarrikIFStream:  long integer read error");
    return *this;
}

CHarrikIFStream& CHarrikIFStream::ReadFloat(float& out) {
    if (ReadToken())
        out = ToFloat(token_);
    else
        MessageReport("CHarrikIFStream:  float-read error");
    return *this;
}

CHarrikIFStream& CHarrikIFStream::ReadString(char* out) {
    if (!ReadToken()) {
        MessageReport("CHarrikIFStream:  string-read error");
        return *this;
    }
    size_t length = std::strlen(token_);
    if (token_[0] == '"') {
        if (length >= 2) {
            // A quoted "Hi" has length 4: two characters move down and the terminator goes to
            // index 2. The ranges overlap, hence memmove.
            std::memmove(token_, token_ + 1, length - 2);
            token_[length - 2] = '\0';
        } else {
            MessageReport("CHarrikIFStream:  string-read error");
        }
    }
    std::strcpy(out, token_);
    return *this;
}
