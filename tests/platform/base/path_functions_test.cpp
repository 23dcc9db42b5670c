/*
 * Checks how game paths are split into drive, folder, name and extension, joined again, and looked
 * up on disk. The disk test follows the path a profile lookup takes: split the model's path, swap
 * the extension, resolve the result to a full path, then find the file. The data root is a
 * process-wide setting, so the fixture points it at its own tree and puts the old value back.
 */
#include "platform/base/path_functions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/settings.h"

namespace fs = std::filesystem;

namespace {

TEST(PathFunctions, SplitAndMakeRoundTrip) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"Models\\USA Carrier.mdl", "", "Models\\", "USA Carrier", ".mdl"},
        {"C:\\data/Models\\x.y.mdl", "C:", "\\data/Models\\", "x.y", ".mdl"},
        {"Models\\NoExtension", "", "Models\\", "NoExtension", ""},
        {"plain.txt", "", "", "plain", ".txt"},
        {"Models\\", "", "Models\\", "", ""},
    };
    for (const Case& c : cases) {
        platform::PathParts parts = platform::SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
        EXPECT_EQ(platform::MakePath(parts.drive, parts.dir, parts.name, parts.ext), c.path);
    }
    // Missing joints are filled in: a backslash after the folder and a dot before the extension.
    // The round trip above shows that those already there are not doubled, and empty parts add
    // neither.
    EXPECT_EQ(platform::MakePath("", "Models", "Tool", "MDF"), "Models\\Tool.MDF");
    EXPECT_EQ(platform::MakePath("", "", "Tool", ""), "Tool");
}

class PathFunctionsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        saved = platform::Settings::Get().Value(platform::kSettingDataRoot);
        base = fs::temp_directory_path() / ("vz_pathfn_" + std::to_string(::getpid()));
    }
    void TearDown() override {
        platform::Settings::Get().Set(platform::kSettingDataRoot, saved);
        fs::remove_all(base);
    }
    // A data root whose path is `depth` characters or longer, with "models/x.mdl" and
    // "models/x.mdf" in it.
    fs::path MakeTree(size_t depth) {
        // Each step adds a separator and 40 letters, so the path grows by many short names; one
        // name of 300 characters would pass the usual limit of 255 for a single name.
        fs::path root = base;
        while (root.string().size() < depth) root /= std::string(40, 'd');
        fs::create_directories(root / "models");
        std::ofstream(root / "models" / "x.mdl") << "m";
        std::ofstream(root / "models" / "x.mdf") << "p";
        platform::Settings::Get().Set(platform::kSettingDataRoot, root.string());
        return root;
    }
    std::string saved;
    fs::path base;
};

TEST_F(PathFunctionsOnDisk, TheProfileIsFoundBesideItsModelInAnyCase) {
    for (size_t depth : {size_t{0}, size_t{300}}) {
        // Depth 0 puts the tree directly in base, 300 puts it several folders down. Base is
        // removed after each round, so the second lookup cannot find the first tree.
        fs::path root = MakeTree(depth);
        platform::PathParts parts = platform::SplitPath("Models\\X.mdl");
        std::string profile = platform::FullPath(platform::MakePath(parts.drive, parts.dir, parts.name, "MDF"));
        EXPECT_EQ(profile, (root / "models" / "x.mdf").string());
        EXPECT_EQ(platform::FindFirst(profile).value_or("none"), "x.mdf");
        EXPECT_EQ(platform::FindFirst("MODELS\\X.MDL").value_or("none"), "x.mdl");
        EXPECT_FALSE(platform::FindFirst("Models\\Y.MDF").has_value());
        fs::remove_all(base);
    }
}

}  // namespace
