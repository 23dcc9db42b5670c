/*
 * Opens a RIFF sound file, reads its PCM format and copies out its sample data piece by piece.
 * Open has to succeed first, then FindDataChunk, and only then ReadData, because each step relies
 * on the file and chunk positions the one before it left. Failures go out as numbered texts
 * through the sink the object was given.
 */
#include "app/sound/wave_file.h"

#include <algorithm>
#include <cstring>

#include "app/report/message_report.h"
#include "platform/base/byte_reader.h"
#include "platform/base/paths.h"

const WaveFileTexts kSlotWaveTexts = {
    "937: Error Opening DS File",
    "938: DS Error Seeking RIFF",
    "939: Error loading DS file",
    "940: Error in File handler DS",
};

const WaveFileTexts kStreamWaveTexts = {
    "949: Error Opening Stream File",
    "950: DS Stream Error Seeking RIFF",
    "951: Error loading streaming DS file",
    "952: Error in File handler DS Streamer",
};

void ReportSoundText(const char* format, const char* argument) { MessageReport(format, argument); }

std::string SoundPathAsGiven(const std::string& gameName) {
    std::string path = gameName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string SoundPathInDataTree(const std::string& gameName) { return platform::ResolveGamePath(gameName); }

WaveFile::OpenResult WaveFile::Open(const std::string& path) {
    using namespace platform;
    file_ = RiffFile::Open(path);
    if (!file_) return OpenResult::NotFound;
    auto fail = [this] {
        file_.reset();
        report_(texts_.openFailed, "");
        return OpenResult::Failed;
    };
    if (!file_->Descend(riff_, nullptr, 0) || riff_.id != kRiffId ||
        (riff_.formType != FourCC('W', 'A', 'V', 'E') && riff_.formType != FourCC('H', 'R', 'K', '1')))
        return fail();
    RiffChunk fmt;
    fmt.id = FourCC('f', 'm', 't', ' ');
    uint8_t bytes[16];
    // A longer format chunk is accepted, but only its first 16 bytes are read; the Ascend below
    // leaves the chunk from wherever reading stopped.
    if (!file_->Descend(fmt, &riff_, kRiffFindChunk) || fmt.size < 16 || file_->Read(bytes, 16) != 16) return fail();
    ByteReader fields(bytes, sizeof bytes);
    format_.formatTag = fields.U16();
    format_.channels = fields.U16();
    format_.samplesPerSec = fields.U32();
    format_.avgBytesPerSec = fields.U32();
    format_.blockAlign = fields.U16();
    format_.bitsPerSample = fields.U16();
    format_.extraSize = 0;
    if (!file_->Ascend(fmt)) return fail();
    return OpenResult::Opened;
}

bool WaveFile::FindDataChunk() {
    using namespace platform;
    // The four bytes skipped are the form type, so the search begins at the first chunk inside the
    // form. Seeking there on each call also lets a caller find the data again and start over.
    if (file_->Seek(static_cast<int64_t>(riff_.dataOffset) + 4, RiffSeek::Set) < 0) report_(texts_.seekFailed, "");
    RiffChunk data;
    data.id = FourCC('d', 'a', 't', 'a');
    if (!file_->Descend(data, &riff_, kRiffFindChunk)) {
        report_(texts_.findFailed, "");
        return false;
    }
    // A size past the end of the file is refused before a caller makes a buffer of it.
    if (int64_t{data.dataOffset} + data.size > file_->Size()) {
        report_(texts_.readFailed, "");
        return false;
    }
    dataSize_ = remaining_ = data.size;
    return true;
}

int64_t WaveFile::ReadData(void* out, uint32_t bytes) {
    // With 100 bytes remaining, a request for 4096 copies 100; with none remaining the loop is
    // skipped and 0 is returned.
    uint32_t wanted = std::min(bytes, remaining_);
    auto* dest = static_cast<uint8_t*>(out);
    platform::RiffBufferInfo info;
    if (!file_->GetInfo(info)) {
        report_(texts_.readFailed, "");
        return -1;
    }
    for (uint32_t done = 0; done < wanted;) {
        // A buffer still empty after a successful Advance means the file has ended; without the
        // second test the loop would copy nothing for ever.
        if (info.next == info.endRead && (!file_->Advance(info) || info.next == info.endRead)) {
            report_(texts_.readFailed, "");
            return -1;
        }
        uint32_t n = static_cast<uint32_t>(std::min<ptrdiff_t>(info.endRead - info.next, wanted - done));
        std::memcpy(dest + done, info.next, n);
        info.next += n;
        done += n;
    }
    // Handing the moved position back keeps the next call from copying the same bytes again.
    file_->SetInfo(info);
    remaining_ -= wanted;
    return wanted;
}
