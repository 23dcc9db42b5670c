// Archives: the directory, every member locked whole and moved through, and the first text
// member read token by token to its end.
#include <cstring>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "tests/fuzz/fuzz_support.h"

// Opens the input as an archive, walks its entries through locate, lock, seek and release, then
// streams the first .txt member found. An input that does not open, or has no such member, ends
// the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "input.hrk");
    HarrikFile archive;
    if (!archive.Open(path.c_str(), 2)) return 0;
    // The 64-bit product keeps a huge entry count from wrapping round to a small total that would
    // pass.
    fuzz::Require(4 + uint64_t{HarrikFile::kEntrySize} * archive.EntryCount() <= size);
    const char* text = nullptr;
    // The last entry is left out; writing i + 1 also keeps a count of 0 from wrapping.
    for (uint32_t i = 0; i + 1 < archive.EntryCount(); ++i) {
        const char* name = archive.EntryName(i);
        const size_t length = std::strlen(name);
        // The length test comes first, or a name such as "a" would be compared from before its
        // start.
        if (!text && length >= 4 && std::strcmp(name + length - 4, ".txt") == 0) text = name;
        HarrikSlot* slot = archive.Locate(name);
        if (!slot) continue;
        if (archive.Lock(slot, 0, 0)) {
            fuzz::Require(slot->size <= size);
            archive.Unlock(slot);
        }
        archive.Seek(slot, 1, 0);
        archive.Seek(slot, -1, 1);
        archive.Seek(slot, 1, 2);
        archive.Tell(slot);
        archive.Release(slot);
    }
    if (!text) return 0;
    CHarrikIFStream stream;
    if (!stream.Open(text, &archive)) return 0;
    char token[CHarrikIFStream::kMaxTokenLength + 1];
    int32_t number = 0;
    float real = 0;
    // The bound stops a stream that makes no progress: 10 bytes allow 12 passes, then the check
    // below fails.
    for (size_t reads = 0; reads <= size + 1 && !stream.AtEnd(); ++reads) {
        stream.ReadString(token).ReadLong(number).ReadFloat(real);
        fuzz::Require(std::strlen(token) <= CHarrikIFStream::kMaxTokenLength);
    }
    fuzz::Require(stream.AtEnd());
    return 0;
}
