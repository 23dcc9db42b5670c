#include "platform/base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vz_atomic_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "file.bin").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Every name in the folder: a temporary left behind shows here.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path folder;
    std::string path;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
    ASSERT_TRUE(platform::WriteFileAtomically(path, "first", 5));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "2nd", 3));
    EXPECT_EQ(Contents(path), "2nd");
    EXPECT_EQ(Names(), std::vector<std::string>{"file.bin"});
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old", 3));
    // A folder of that name cannot be replaced by a file: the rename fails after the write.
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_FALSE(platform::WriteFileAtomically((folder / "taken").string(), "new", 3));
    EXPECT_FALSE(platform::WriteFileAtomically((folder / "no" / "such" / "file").string(), "x", 1));
    {
        platform::AtomicFile abandoned(path);
        ASSERT_TRUE(abandoned.ok());
        EXPECT_TRUE(abandoned.Write("never", 5));
    }
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(fs::is_directory(folder / "taken" / "inside"), true);
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file.bin", "taken"}));
}

// Code that opens files by name itself (the movie writer's library) writes the temporary
// through its name.
TEST_F(AtomicFileTest, TheTemporaryCanBeWrittenThroughItsName) {
    platform::AtomicFile file(path);
    ASSERT_TRUE(file.ok());
    std::FILE* f = std::fopen(file.WritePath().c_str(), "wb");
    ASSERT_NE(f, nullptr) << file.WritePath();
    std::fputs("by name", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_FALSE(fs::exists(path)) << "nothing is in place before the commit";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(path), "by name");
    EXPECT_EQ(Names(), std::vector<std::string>{"file.bin"});
}

// One fixed temporary name once made two writers of one file write into each other's bytes.
TEST_F(AtomicFileTest, WritersOfOneFileAtOnceEachPutAWholeCopyInPlace) {
    std::vector<std::string> copies;
    for (char c : {'a', 'b', 'c', 'd'}) copies.push_back(std::string(200000, c));
    std::vector<std::thread> writers;
    for (const std::string& copy : copies)
        writers.emplace_back([&] {
            for (int i = 0; i < 10; ++i) EXPECT_TRUE(platform::WriteFileAtomically(path, copy.data(), copy.size()));
        });
    for (std::thread& t : writers) t.join();
    const std::string last = Contents(path);
    EXPECT_NE(std::find(copies.begin(), copies.end(), last), copies.end()) << "a mixed or cut copy";
    EXPECT_EQ(Names(), std::vector<std::string>{"file.bin"});
}

// A writer killed before it commits leaves the old file and, where the file system has
// unnamed files, nothing else.
TEST_F(AtomicFileTest, AWriterKilledBeforeItsCommitLeavesTheOldFile) {
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old", 3));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::AtomicFile file(path);
        file.Write("half", 4);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"file.bin"});
}

}  // namespace
