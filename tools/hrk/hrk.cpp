// hrk: the archive tool of the data kit.
//   hrk list ARCHIVE                  one member name and size a line, in directory order
//   hrk extract ARCHIVE MEMBER FILE   the member's bytes as stored
//   hrk cat ARCHIVE MEMBER            a text member, descrambled, to standard output
//   hrk pack FOLDER ARCHIVE           every file of FOLDER as a member (".txt" scrambled)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/archive/scramble_key.h"
#include "platform/base/atomic_file.h"
#include "tools/kit/archive/hrk_writer.h"

namespace fs = std::filesystem;

namespace {

// Hands back the exit code 1, so a command can print its reason to standard error and end in one
// return statement.
int Fail(const std::string& text) {
    std::fprintf(stderr, "hrk: %s\n", text.c_str());
    return 1;
}

// The 2 tells a caller that the command line itself was wrong, apart from the 1 of a command that
// failed.
int Usage() {
    std::fprintf(stderr,
                 "usage: hrk list ARCHIVE\n"
                 "       hrk extract ARCHIVE MEMBER FILE\n"
                 "       hrk cat ARCHIVE MEMBER\n"
                 "       hrk pack FOLDER ARCHIVE\n");
    return 2;
}

// Paths on the command line are the user's, not game paths below the data root.
bool OpenArchive(HarrikFile& archive, const std::string& path) {
    return archive.Open(fs::absolute(path).string().c_str(), 1) != 0;
}

// The member's stored bytes, or false with `error`.
bool ReadMember(const std::string& path, const std::string& name, std::vector<uint8_t>& out, std::string& error) {
    HarrikFile archive;
    if (!OpenArchive(archive, path)) {
        error = "cannot open " + path + " as an archive (missing, short or malformed)";
        return false;
    }
    HarrikSlot* slot = archive.Locate(name.c_str());
    if (!slot) {
        error = "no member \"" + name + "\" in " + path;
        return false;
    }
    uint32_t size = slot->size;
    uint8_t* bytes = archive.Lock(slot, 0, 0);
    if (!bytes) {
        error = "member \"" + name + "\" of " + path + " is cut short";
        // A failed Lock leaves nothing to Unlock, but the slot from Locate is still given back.
        archive.Release(slot);
        return false;
    }
    // Copied before Unlock and before the local archive is destroyed, so the caller's bytes depend
    // on neither.
    out.assign(bytes, bytes + size);
    archive.Unlock(slot);
    archive.Release(slot);
    return true;
}

int List(const std::string& path) {
    HarrikFile archive;
    if (!OpenArchive(archive, path))
        return Fail("cannot open " + path + " as an archive (missing, short or malformed)");
    // A size is the distance to the next entry's offset, so the last entry only marks the end and
    // is not printed: offsets 100, 160 and 200 give two lines, 60 and 40. Writing i + 1 < count
    // also keeps an unsigned count of 0 from wrapping.
    for (uint32_t i = 0; i + 1 < archive.EntryCount(); ++i)
        std::printf("%s %u\n", archive.EntryName(i), archive.EntryOffset(i + 1) - archive.EntryOffset(i));
    return 0;
}

// The member is read in full before the output is touched, so a wrong member name leaves an
// existing file as it was. A scrambled text member stays scrambled here.
int Extract(const std::string& path, const std::string& name, const std::string& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadMember(path, name, bytes, error)) return Fail(error);
    if (!platform::WriteFileAtomically(file, bytes.data(), bytes.size())) return Fail("cannot write " + file);
    return 0;
}

// Descrambles whichever member is named, without the name test that Pack makes before scrambling;
// extract is the command for members that are not text.
int Cat(const std::string& path, const std::string& name) {
    ScrambleKey key;
    std::string error;
    if (!ArchiveScrambleKey(key, error)) return Fail(error);
    std::vector<uint8_t> bytes;
    if (!ReadMember(path, name, bytes, error)) return Fail(error);
    std::vector<uint8_t> plain = DescrambleText(bytes, key);
    // An empty member skips fwrite and counts as success; otherwise a short write is an error.
    if (!plain.empty() && std::fwrite(plain.data(), 1, plain.size(), stdout) != plain.size())
        return Fail("cannot write to standard output");
    return 0;
}

// Gathers the whole folder in memory and writes last, so a failure while gathering leaves the
// target archive untouched.
int Pack(const std::string& folder, const std::string& path) {
    ScrambleKey key;
    std::string error;
    if (!ArchiveScrambleKey(key, error)) return Fail(error);
    std::error_code ec;
    // With an error code passed, a missing path gives false here instead of an exception.
    if (!fs::is_directory(folder, ec)) return Fail(folder + " is not a folder");
    std::vector<HrkMember> members;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory()) return Fail(entry.path().string() + " is a folder; an archive holds files only");
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without the end-of-file bit, so it
        // stops the pack instead of becoming an empty member.
        if (!in.good() && !in.eof()) return Fail("cannot read " + entry.path().string());
        HrkMember member{entry.path().filename().string(), std::move(data)};
        // The name alone decides on scrambling, not the content.
        if (IsTextMemberName(member.name)) member.data = ScrambleText(member.data, key);
        members.push_back(std::move(member));
    }
    // If the folder could not be opened, the loop above ran zero times; without this test an empty
    // archive would be written.
    if (ec) return Fail("cannot read the folder " + folder + ": " + ec.message());
    if (!WriteHrkArchive(path, std::move(members), error)) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The argument count must match exactly, so a missing or extra word falls through to the usage
    // text.
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    if (args.size() == 4 && args[0] == "extract") return Extract(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "cat") return Cat(args[1], args[2]);
    if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2]);
    return Usage();
}
