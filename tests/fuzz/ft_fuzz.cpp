// The file-transfer kernel: sequences of group-6 messages with random ids and fields, as the
// wire would deliver them, on two connections that may close at any point, against a scratch
// player-data folder and a serve folder holding a file, an empty file and a link out of it.
// After every input nothing exists outside the download folder that was not there before,
// and every slot is free once its connection has closed.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/online/ftkern.h"
#include "platform/base/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// Names an input picks by number, besides raw bytes of its own.
const char* const kNames[] = {"a.dat", "empty", "link", "new.bin", "recv1.tmp", "head1.tmp", "../outside.txt",
                              "/etc/passwd", "..", "sub/x", ".hidden", "C:x", ""};
const char* const kFormats[] = {"bs50", "bbll", "bbblls50", "bs50s50ll", "bb", "bblm300",
                                "bl",   "ws40", "wls40",    "ws50s50",   "s50", "ll"};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() { return Byte() << 24 | Byte() << 16 | Byte() << 8 | Byte(); }
    bool empty() const { return at >= size; }
};

// The state of the folders an input may not change: every path below the scratch folder
// outside the download folder, with its size.
std::map<std::string, uintmax_t> Outside(const std::string& root, const std::string& downloads) {
    std::map<std::string, uintmax_t> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string();
        if (path == downloads) {
            it.disable_recursion_pending();
            continue;
        }
        seen[path] = it->is_regular_file() && !it->is_symlink() ? it->file_size() : 0;
    }
    return seen;
}

struct Scratch {
    std::string root = fuzz::Folder();
    std::string downloads = root + "/player/downloads";
    std::map<std::string, uintmax_t> before;

    Scratch() {
        fs::create_directories(root + "/serve/sub");
        fuzz::WriteInput(reinterpret_cast<const uint8_t*>("outside"), 7, "outside.txt");
        std::string file(2000, 'x');
        fuzz::WriteInput(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "serve/a.dat");
        fuzz::WriteInput(nullptr, 0, "serve/empty");
        fuzz::WriteInput(reinterpret_cast<const uint8_t*>("x"), 1, "serve/sub/x");
        std::error_code ignored;
        fs::create_symlink(root + "/outside.txt", root + "/serve/link", ignored);
        platform::Settings::Get().Set(platform::kSettingPlayerData, root + "/player");
        platform::Settings::Get().Set(platform::kSettingOnlineServeDir, root + "/serve");
        fs::create_directories(downloads);
        before = Outside(root, downloads);
        for (int level = 0; level < NET_LOG_LEVELS; ++level) NetLogSetSwitch(level, false);
        PkInit(20);
    }
};

// Fills a message's fields from the input, by the row's format.
void Fill(NetMsg& m, Input& in) {
    int slot = 0;
    for (const char* p = kFormats[m.id]; *p;) {
        switch (*p) {
        case 's': {
            const int bytes = std::stoi(std::string(p + 1, 2), nullptr, 16);
            char* text = reinterpret_cast<char*>(&m.slot[slot]);
            const uint32_t pick = in.Byte();
            if (pick < std::size(kNames)) {
                std::strncpy(text, kNames[pick], size_t(bytes));
            } else {
                const uint32_t length = std::min<uint32_t>(pick % 97, uint32_t(bytes));
                for (uint32_t i = 0; i < length; ++i) text[i] = char(in.Byte());
            }
            slot += bytes / 4;
            p += 3;
            break;
        }
        case 'm': {
            const uint32_t count = (in.Byte() << 8 | in.Byte()) % 800;
            m.slot[slot] = count;
            for (uint32_t i = 0; i < count && i < 768; ++i) reinterpret_cast<uint8_t*>(&m.slot[slot + 1])[i] = uint8_t(i);
            slot += 1 + 768 / 4;
            p += 4;
            break;
        }
        case 'b':
            m.slot[slot++] = in.Byte() % 8;
            ++p;
            break;
        default:  // l, w: small numbers mostly, any number sometimes
            m.slot[slot++] = in.Byte() & 0x80 ? in.Word() : in.Byte() % 40;
            ++p;
            break;
        }
    }
}

void CheckSlots() {
    for (int id = 1; id <= kFtSlots; ++id) {
        if (const DnloadInfo* d = ftFindDownload(id))
            fuzz::Require(d->blockSize >= 1 && d->blockSize <= kFtMaxBlockBytes && d->received <= d->fileSize);
        if (const UploadInfo* u = ftFindUpload(id))
            fuzz::Require(u->blockSize >= 1 && u->blockSize <= kFtMaxBlockBytes && u->sent <= u->size &&
                          (u->file || u->sent == u->size));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    ftResetForTests();
    ftInit();
    Input in{data, size};
    for (int steps = 0; !in.empty() && steps < 200; ++steps) {
        const uint32_t op = in.Byte();
        const int connection = 1 + int(op >> 7);
        if ((op & 0x7F) >= 0x70) {
            ftConnectionClosed(connection);
            continue;
        }
        NetMsg m;
        m.group = kFtGroup;
        m.id = (op & 0x7F) % kFtMessages;
        Fill(m, in);
        // Through the codec, as the wire hands messages over; one it cannot code is dropped.
        uint8_t body[kPkFrameBytes];
        const int length = PkEncodeMsg(&m, body, sizeof body);
        NetMsg decoded;
        if (length < 0 || PkDecodeMsg(body, length, &decoded) != 0) continue;
        fuzz::Require(PkDispatch(connection, &decoded) == 0);
        CheckSlots();
    }
    ftConnectionClosed(1);
    ftConnectionClosed(2);
    for (int id = 1; id <= kFtSlots; ++id) fuzz::Require(!ftFindDownload(id) && !ftFindUpload(id));
    fuzz::Require(Outside(scratch.root, scratch.downloads) == scratch.before);
    for (const auto& entry : fs::directory_iterator(scratch.downloads)) fs::remove(entry.path());
    return 0;
}
