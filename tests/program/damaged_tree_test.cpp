// The test flight flown by the real program from copies of the built tree in which one of the
// files it opens is missing, cut in half or has 64 bytes flipped: every run either flies or
// ends with a last text that names the file, and a missing file is named in the log.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/runtime.h"
#include "platform/base/settings.h"
#include "tests/fixtures/data_tree_copy.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/recorded_game.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStepMs = 50;
constexpr uint32_t kFlightMs = 500;  // flown after the loading
constexpr int kFlippedBytes = 64;

// The files below a folder that are opened while it watches, as paths relative to the folder.
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& root) : fd_(inotify_init1(IN_NONBLOCK)) {
        Watch(root, "");
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
            if (e.is_directory() && !e.is_symlink()) Watch(e.path(), fs::relative(e.path(), root).string() + "/");
    }
    ~OpenedFiles() { close(fd_); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // Takes the events so far; called often enough that the queue never overflows.
    void Drain() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) files_.insert(folders_[e->wd] + e->name);
                p += sizeof(inotify_event) + e->len;
            }
    }
    const std::set<std::string>& Files() const { return files_; }

private:
    void Watch(const fs::path& dir, const std::string& relative) {
        const int wd = inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
        ASSERT_GE(wd, 0) << dir;
        folders_[wd] = relative;
    }
    int fd_;
    std::map<int, std::string> folders_;
    std::set<std::string> files_;
};

enum class Damage { Deleted, CutInHalf, Flipped };

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class DamagedTree : public RecordedGame {
protected:
    // Starts the program on the tree with the test flight and flies it for half a second after the
    // loading; false when the program ended on the way.
    bool Fly(const std::string& root, OpenedFiles* opened = nullptr) {
        ScopedSetting tree(platform::kSettingDataRoot, root);
        ScopedSetting flight(platform::kSettingStartFlight, "test");
        app = std::make_unique<Application>();
        if (!app->AppInit("")) return false;
        SetMessageBoxHook([](const char*, const char*, const std::function<void(bool)>&) {});
        for (int i = 0; i < 20 && !World()->flightRunning; ++i)
            if (!PassOrEnd(kStepMs)) return false;
        for (uint32_t end = Now() + kFlightMs; Now() < end;) {
            if (!PassOrEnd(kStepMs)) return false;
            if (opened) opened->Drain();
        }
        return World()->flightRunning != 0;
    }

    // Every file of the built tree that the test flight opens, read from a whole copy of it so
    // that no other test's reads are counted.
    std::vector<std::string> FilesTheFlightOpens() {
        const fs::path built = platform::DataRoot();
        TempDir copy;
        fs::copy(built, copy.Path(), fs::copy_options::recursive);
        OpenedFiles opened(copy.Path());
        EXPECT_TRUE(Fly(copy.Path(), &opened)) << "the undamaged tree flies";
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
        opened.Drain();
        app.reset();
        reports.Clear();
        return {opened.Files().begin(), opened.Files().end()};
    }

    static std::vector<char> Damaged(const fs::path& file, Damage damage, uint32_t seed) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (damage == Damage::CutInHalf) bytes.resize(bytes.size() / 2);
        if (damage == Damage::Flipped && !bytes.empty()) {
            platform::SRand(seed);
            for (int k = 0; k < kFlippedBytes; ++k) bytes[size_t(platform::Rand()) % bytes.size()] ^= char(0xFF);
        }
        return bytes;
    }

    void Sweep(Damage damage, size_t quarter) {
        const std::vector<std::string> files = FilesTheFlightOpens();
        ASSERT_FALSE(files.empty());
        const fs::path built = platform::DataRoot();
        for (size_t i = quarter; i < files.size(); i += 4) {
            const std::string& file = files[i];
            const uint32_t seed = uint32_t(i) + 1;
            SCOPED_TRACE(file);
            TempDir tree;
            fixtures::MirrorTree(built, tree.Path(), {file});
            if (damage != Damage::Deleted) {
                const std::vector<char> bytes = Damaged(built / file, damage, seed);
                std::ofstream(tree.Path() + "/" + file, std::ios::binary)
                    .write(bytes.data(), std::streamsize(bytes.size()));
            }
            testing::internal::CaptureStderr();
            const bool flew = Fly(tree.Path());
            const std::string log = testing::internal::GetCapturedStderr();
            const std::string name = Lower(fs::path(file).filename().string());
            if (!flew) {
                ASSERT_FALSE(reports.Texts().empty()) << "the run ended without a word";
                EXPECT_NE(Lower(reports.Texts().back()).find(name), std::string::npos)
                    << "the last text: " << reports.Texts().back();
            }
            // A model without its motion profile has no motions, which is no fault: that goes
            // to the developer's debug log only.
            if (damage == Damage::Deleted && Lower(fs::path(file).extension().string()) != ".mdf") {
                EXPECT_NE(Lower(log).find(name), std::string::npos) << log;
            }
            app.reset();
            reports.Clear();
            platform::SetManualClock(kStartMs);
        }
    }
};

// Each damage is tried on a quarter of the files at a time: a sweep of them all runs too long
// for one test.
TEST_F(DamagedTree, MissingFirstQuarter) { Sweep(Damage::Deleted, 0); }
TEST_F(DamagedTree, MissingSecondQuarter) { Sweep(Damage::Deleted, 1); }
TEST_F(DamagedTree, MissingThirdQuarter) { Sweep(Damage::Deleted, 2); }
TEST_F(DamagedTree, MissingFourthQuarter) { Sweep(Damage::Deleted, 3); }
TEST_F(DamagedTree, CutInHalfFirstQuarter) { Sweep(Damage::CutInHalf, 0); }
TEST_F(DamagedTree, CutInHalfSecondQuarter) { Sweep(Damage::CutInHalf, 1); }
TEST_F(DamagedTree, CutInHalfThirdQuarter) { Sweep(Damage::CutInHalf, 2); }
TEST_F(DamagedTree, CutInHalfFourthQuarter) { Sweep(Damage::CutInHalf, 3); }
TEST_F(DamagedTree, SixtyFourBytesFlippedFirstQuarter) { Sweep(Damage::Flipped, 0); }
TEST_F(DamagedTree, SixtyFourBytesFlippedSecondQuarter) { Sweep(Damage::Flipped, 1); }
TEST_F(DamagedTree, SixtyFourBytesFlippedThirdQuarter) { Sweep(Damage::Flipped, 2); }
TEST_F(DamagedTree, SixtyFourBytesFlippedFourthQuarter) { Sweep(Damage::Flipped, 3); }

}  // namespace
