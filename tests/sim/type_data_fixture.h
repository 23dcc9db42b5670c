#pragma once
// A data root of the test's own for the per-type data files: archives of text members written
// with the kit's writers, and the reports the readers make while the fixture lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace fixtures {

class TypeDataRoot : public ::testing::Test {
protected:
    // The archive at the game path `archive` ("SkyrendData/AIData.hrk") with these text members.
    void WriteArchive(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& texts) {
        std::vector<HrkMember> members;
        for (const auto& [name, text] : texts) members.push_back(TextMember(name, text));
        // A new file rather than the old one rewritten, which the file system would flush at
        // once: the sweeps write one for every cut of their files.
        std::filesystem::remove(dir.File(archive));
        dir.Write(archive, ArchiveBytes(std::move(members)));
    }
    // The reports so far, without their line breaks.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (std::string t : reports.Texts()) {
            while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
            out.push_back(t);
        }
        return out;
    }

    // The file with every label cut to one letter, for sweeps over every cut of it: the lines
    // that are not numbers, but for the end mark.
    static std::string ShortLabels(const std::string& text) {
        std::string out, line;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            line = text.substr(at, end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            char* rest = nullptr;
            std::strtod(line.c_str(), &rest);
            const bool number = !line.empty() && *rest == '\0';
            out += (number || line == "AllDone" ? line : "L") + "\r\n";
        }
        return out;
    }

    TempDir dir;
    ScopedSetting root{platform::kSettingDataRoot, dir.Path()};
    MessageReportCapture reports;
};

}  // namespace fixtures
