#include "platform/base/confined_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/fixtures/temp_dir.h"

namespace {

using platform::ConfinedFolder;

TEST(ConfinedFolder, MadeOnFirstUseForItsOwnerOnly) {
    TempDir root;
    ConfinedFolder folder;
    std::string error;
    EXPECT_FALSE(folder.Open(root.Path() + "/a/b", false, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(folder.Open(root.Path() + "/a/b", true, &error)) << error;
    struct stat st;
    ASSERT_EQ(stat((root.Path() + "/a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Nothing but a single name of a regular file inside the folder is reached, whatever lies
// under the name: a link out of it, a folder, a fifo that would hold an open.
TEST(ConfinedFolder, NoNameReachesPastTheFolder) {
    TempDir root;
    root.Write("outside.txt", std::string("outside"));
    root.Write("in/file.txt", std::string("inside"));
    root.Write("in/sub/deep.txt", std::string("deep"));
    std::filesystem::create_symlink(root.Path() + "/outside.txt", root.Path() + "/in/link.txt");
    ASSERT_EQ(mkfifo((root.Path() + "/in/fifo").c_str(), 0600), 0);
    ConfinedFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Open(root.Path() + "/in", false, &error)) << error;

    ConfinedFolder::FileInfo info;
    ASSERT_TRUE(folder.Stat("file.txt", &info));
    EXPECT_EQ(info.size, 6);
    EXPECT_NE(folder.OpenFile("file.txt", "rb"), nullptr);
    for (const char* name : {"link.txt", "sub", "fifo", "sub/deep.txt", "../outside.txt", "..", ".", ""}) {
        EXPECT_FALSE(folder.Stat(name, &info)) << name;
        EXPECT_EQ(folder.OpenFile(name, "rb"), nullptr) << name;
        EXPECT_EQ(folder.OpenFile(name, "ab"), nullptr) << name;
    }
    EXPECT_FALSE(folder.Stat("missing", &info));
    EXPECT_EQ(folder.OpenFile("missing", "rb"), nullptr);
    EXPECT_EQ(folder.OpenFile("file.txt", "r+"), nullptr);
    // A link is replaced by a rename and removed by itself; what it points to stays.
    ASSERT_NE(folder.OpenFile("new.txt", "wb"), nullptr);
    EXPECT_TRUE(folder.Rename("new.txt", "link.txt"));
    EXPECT_FALSE(std::filesystem::is_symlink(root.Path() + "/in/link.txt"));
    EXPECT_FALSE(folder.Rename("file.txt", "../moved.txt"));
    EXPECT_FALSE(folder.Remove("../outside.txt"));
    EXPECT_TRUE(folder.Remove("missing"));
    EXPECT_EQ(std::filesystem::file_size(root.Path() + "/outside.txt"), 7u);
}

}  // namespace
