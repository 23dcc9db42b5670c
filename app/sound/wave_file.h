#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound/riff_file.h"
#include "platform/sound/sound_types.h"

// The numbered texts of opening and reading a sound file, which differ between the slot
// loader and the streams.
struct WaveFileTexts {
    const char* openFailed;
    const char* seekFailed;
    const char* findFailed;
    const char* readFailed;
};

extern const WaveFileTexts kSlotWaveTexts;
extern const WaveFileTexts kStreamWaveTexts;

// Receives a text as a reporter format (the translation table is keyed by formats) and its
// one string argument.
using SoundTextSink = std::function<void(const char* format, const char* argument)>;

// Reports a sound text through the message reporter.
void ReportSoundText(const char* format, const char* argument = "");

// A game path of a sound as a path on disk: the name relative to the working folder
// ("as given"), or resolved in the data tree.
std::string SoundPathAsGiven(const std::string& gameName);
std::string SoundPathInDataTree(const std::string& gameName);

// An open ".snd" file: a RIFF form of type "WAVE" or "HRK1" with its PCM format read.
class WaveFile {
public:
    enum class OpenResult { Opened, NotFound, Failed };

    WaveFile(const WaveFileTexts& texts, SoundTextSink report) : texts_(texts), report_(std::move(report)) {}

    // NotFound reports nothing, so the caller may try another name.
    OpenResult Open(const std::string& path);
    // Finds the "data" chunk of the form; false after its texts (the read text for a chunk
    // that runs past the end of the file).
    bool FindDataChunk();
    // Copies up to `bytes` of the data chunk (no more than remain) straight from the file's
    // I/O buffer; -1 after the read text when the file ends before the chunk does.
    int64_t ReadData(void* out, uint32_t bytes);
    void Close() { file_.reset(); }

    const platform::WaveFormat& Format() const { return format_; }
    uint32_t DataSize() const { return dataSize_; }
    uint32_t Remaining() const { return remaining_; }

private:
    const WaveFileTexts& texts_;
    SoundTextSink report_;
    std::unique_ptr<platform::RiffFile> file_;
    platform::RiffChunk riff_;
    platform::WaveFormat format_;
    uint32_t dataSize_ = 0;
    uint32_t remaining_ = 0;
};
