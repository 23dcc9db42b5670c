// A damaged translation table: every cut and a few hundred seeded corruptions of a small valid
// table still give every report, untranslated or translated, bounded and with its line break.
#include <gtest/gtest.h>

#include "app/archive/translation_table.h"
#include "app/report/message_report.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/translation/translation_table_writer.h"

TEST(DamagedTranslationTable, CutAndCorruptedTablesStillGiveBoundedReports) {
    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    struct Translating {
        Translating() { SetMessageTranslationHook(LookUpTranslation); }
        ~Translating() { SetMessageTranslationHook(nullptr); }
    } translating;
    std::string table, error;
    ASSERT_TRUE(BuildTranslationTable({{"Fuel %d of %s", "Carburant %d de %s"}, {"Lost \\", "Perdu"}}, table, error))
        << error;
    auto report = [&](const std::vector<uint8_t>& text) {
        dir.Write("SkyrendData/MessageTrans.hrk",
                  ArchiveBytes({TextMember("MessageTrans.txt", std::string(text.begin(), text.end()))}));
        MessageReportCapture capture;
        MessageReport("Fuel %d of %s", 5, "tank");
        MessageReport("Lost !");
        // The table's own read errors come first, untranslated; every text is held to the bounds.
        for (const std::string& t : capture.Texts()) {
            EXPECT_LE(t.size(), 255u);
            EXPECT_EQ(t.substr(t.size() < 2 ? 0 : t.size() - 2), "\r\n");
        }
        return capture.Texts();
    };
    const std::vector<std::string> translated = report(fixtures::Bytes(table));
    ASSERT_EQ(translated, (std::vector<std::string>{"Carburant 5 de tank\r\n", "Perdu\r\n"}));
    fixtures::SweepDamagedCopies(fixtures::Bytes(table), 0x5452, 300, [&](const std::vector<uint8_t>& bytes) {
        const std::vector<std::string> texts = report(bytes);
        ASSERT_GE(texts.size(), 2u);
    });
}
