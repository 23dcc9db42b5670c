// Sound files as the slot loader reads them: the form, the format and the data chunk.
#include <vector>

#include "app/sound/wave_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "input.snd");
    WaveFile wave(kSlotWaveTexts, [](const char*, const char*) {});
    if (wave.Open(path) != WaveFile::OpenResult::Opened || !wave.FindDataChunk()) return 0;
    fuzz::Require(wave.DataSize() <= size);
    std::vector<uint8_t> samples(wave.DataSize());
    const int64_t read = wave.ReadData(samples.data(), wave.DataSize());
    fuzz::Require(read == -1 || read == int64_t{wave.DataSize()});
    return 0;
}
