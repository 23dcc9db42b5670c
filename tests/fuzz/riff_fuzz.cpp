// RIFF files: the form and every chunk in it, each read whole and through the I/O buffer.
#include <algorithm>
#include <vector>

#include "platform/sound/riff_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = RiffFile::Open(fuzz::WriteInput(data, size, "input.riff"), 16);
    fuzz::Require(file != nullptr);
    RiffChunk riff;
    if (!file->Descend(riff, nullptr, 0)) return 0;
    fuzz::Require(int64_t{riff.dataOffset} <= file->Size());
    for (size_t steps = 0;; ++steps) {
        // Every chunk takes eight bytes at least: a walk past that many steps never ends.
        fuzz::Require(steps <= size / 8 + 1);
        RiffChunk chunk;
        if (!file->Descend(chunk, &riff, 0)) break;
        fuzz::Require(int64_t{chunk.dataOffset} <= file->Size());
        std::vector<uint8_t> bytes(std::min<size_t>(chunk.size, size));
        fuzz::Require(file->Read(bytes.data(), bytes.size()) >= 0 && file->Position() <= file->Size());
        RiffBufferInfo info;
        if (file->GetInfo(info)) fuzz::Require(info.next <= info.endRead);
        if (!file->Ascend(chunk)) break;
    }
    return 0;
}
