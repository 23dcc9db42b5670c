/*
 * Checks how a report is formatted, translated, cut to length, tagged with the file being read and
 * shown. The fixture writes a translation table into an archive under its own data root and
 * installs the lookup as the reporter's hook. A report then passes from its format string through
 * the lookup to the formatted text, which ends in a line break and lands in the innermost capture.
 * Hooks and captures are shared by the whole process, so each test has to put them back.
 */
#include "app/report/message_report.h"

#include <gtest/gtest.h>

#include "app/archive/translation_table.h"
#include "tests/fixtures/archive_fixture.h"
#include "tools/kit/translation/translation_table_writer.h"

namespace {

// A data root of its own with the translation table given as its member text, looked up as
// start-up has the reporter do it.
class ReportTest : public ::testing::Test {
protected:
    ReportTest() { SetMessageTranslationHook(LookUpTranslation); }
    // Runs before the members are destroyed, so no lookup can happen once the directory is gone.
    ~ReportTest() override { SetMessageTranslationHook(nullptr); }
    void Table(const std::string& memberText) {
        dir.Write("SkyrendData/MessageTrans.hrk", ArchiveBytes({TextMember("MessageTrans.txt", memberText)}));
    }
    // Callers spell out the vector type, because a bare pair of strings in braces could also be
    // taken for the std::string overload.
    void Table(const std::vector<TranslationEntry>& entries) {
        std::string text, error;
        ASSERT_TRUE(BuildTranslationTable(entries, text, error)) << error;
        Table(text);
    }
    const std::string& Last() const { return capture.Texts().back(); }

    TempDir dir;
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    MessageReportCapture capture;
};

TEST_F(ReportTest, FormatsAndEndsWithALineBreak) {
    Table(std::vector<TranslationEntry>{{"Other", "Else"}});
    // No entry matches this format, so a table that is present but has nothing to offer must leave
    // it alone.
    MessageReport("%d files of %s, %c, %04x", 3, "hers", 'q', 255u);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(Last(), "3 files of hers, q, 00ff\r\n");
}

TEST_F(ReportTest, NoArchiveLeavesTheFormatUntranslated) {
    ::testing::internal::CaptureStderr();
    MessageReport("InitView failed.\n");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The line break is added even when the text already ends in a newline.
    EXPECT_EQ(Last(), "InitView failed.\n\r\n");
    // A missing table is no failure: the log holds the report and nothing about the table.
    EXPECT_EQ(log.find("MessageTrans"), std::string::npos) << log;
}

TEST_F(ReportTest, BackslashPatternMatchesAControlCharacter) {
    // The backslash and the n in the table stand for one character of the format. The pattern thus
    // counts 17 characters, against 16 and 18 in the two formats that must not match. The
    // unrelated entry in front shows that the search goes on past it.
    Table(std::vector<TranslationEntry>{{"Unrelated %s", "Not this"}, {"InitView failed.\\n", "The view failed."}});
    MessageReport("InitView failed.\n");
    EXPECT_EQ(Last(), "The view failed.\r\n");
    MessageReport("InitView failed.");
    EXPECT_EQ(Last(), "InitView failed.\r\n") << "a pattern one character longer does not match";
    MessageReport("InitView failed.\n!");
    EXPECT_EQ(Last(), "InitView failed.\n!\r\n") << "a pattern one character shorter does not match";
}

TEST_F(ReportTest, TableWithoutEndTokenEndsAtTheMemberEnd) {
    // Patterns and translations alternate. The last pattern has no partner, so the member ends
    // where its translation should be.
    Table("\"First\"\r\n\"Premier\"\r\n\"Second\"\r\n");
    MessageReport("Third");
    EXPECT_EQ(Last(), "Third\r\n");
    MessageReport("First");
    EXPECT_EQ(Last(), "Premier\r\n");
    MessageReport("Second");
    EXPECT_EQ(Last(), "Second\r\n") << "a pattern without its text is no translation";
}

TEST_F(ReportTest, EndTokenStopsTheLookup) {
    // The entry for B is well formed but comes after the end token, so it must not be found.
    Table("\"A\"\r\n\"1\"\r\nEndOfTranslationFile\r\n\"B\"\r\n\"2\"\r\n");
    MessageReport("B");
    EXPECT_EQ(Last(), "B\r\n");
}

// A translation becomes the format only when it takes the same arguments the same way.
TEST_F(ReportTest, TranslationMustKeepTheConversions) {
    // The arguments are fixed by the caller, so a translation that reads them differently would
    // take a number for a string pointer, read one that was never passed, or read the wrong size.
    // Swapped order, an added %s and %ld for %d are refused. %i, a field width and %%, which takes
    // no argument, are accepted.
    Table(std::vector<TranslationEntry>{
        {"Count %d of %s", "%s has %d"},
        {"Level %d", "Stage %i (%%)"},
        {"Name %s", "Called %-8s!"},
        {"Plain", "Now %s"},
        {"Wide %d", "Wide %ld"},
    });
    MessageReport("Count %d of %s", 4, "eggs");
    EXPECT_EQ(Last(), "Count 4 of eggs\r\n");
    MessageReport("Level %d", 7);
    EXPECT_EQ(Last(), "Stage 7 (%)\r\n");
    MessageReport("Name %s", "Ana");
    EXPECT_EQ(Last(), "Called Ana     !\r\n");
    MessageReport("Plain");
    EXPECT_EQ(Last(), "Plain\r\n");
    MessageReport("Wide %d", 5);
    EXPECT_EQ(Last(), "Wide 5\r\n");
}

TEST_F(ReportTest, WithoutTheHookNothingIsTranslated) {
    Table(std::vector<TranslationEntry>{{"Plain", "Other"}});
    // The table stays in place, which shows that the hook alone decides about translation.
    SetMessageTranslationHook(nullptr);
    MessageReport("Plain");
    EXPECT_EQ(Last(), "Plain\r\n");
}

TEST_F(ReportTest, LongTextIsCutToFitTheLineBreak) {
    std::string word(300, 'w');
    MessageReport("%s", word.c_str());
    // 253 characters and the two of the line break make 255, the most a report may hold.
    EXPECT_EQ(Last(), std::string(253, 'w') + "\r\n");
}

// A reader's report names the file it reads unless it already does; the innermost file wins,
// and the text stays within the reporter's bound.
TEST_F(ReportTest, AReportWhileAFileIsReadNamesTheFile) {
    {
        const ReportedFile archive("/data/Art.hrk");
        MessageReport("Mesh %s is short.\n", "HULL");
        // The text already ends in a newline, so the file line follows directly. The report "no
        // faces" below has none and gets one put in between.
        EXPECT_EQ(Last(), "Mesh HULL is short.\n  File: /data/Art.hrk\r\n");
        {
            const ReportedFile model("Models\\Tool.mdl");
            MessageReport("Cannot read Models\\Tool.mdl");
            EXPECT_EQ(Last(), "Cannot read Models\\Tool.mdl\r\n");
            MessageReport("no faces");
            EXPECT_EQ(Last(), "no faces\n  File: Models\\Tool.mdl\r\n");
        }
        MessageReport("%s", std::string(300, 'w').c_str());
        // The file line does not raise the limit: the whole report is still cut at 255.
        EXPECT_EQ(Last().size(), 255u);
    }
    // Both files are out of scope, so nothing is appended any more.
    MessageReport("after");
    EXPECT_EQ(Last(), "after\r\n");
    // The count and the first text after a count, for the end of a failed run.
    const uint64_t before = MessageReportCount();
    // Takes an earlier count and returns the first text reported after it, or an empty string if
    // there is none. The count is compared with its earlier value because reports above have
    // already raised it.
    EXPECT_EQ(FirstReportSince(before), "");
    MessageReport("first");
    MessageReport("second");
    EXPECT_EQ(MessageReportCount(), before + 2);
    EXPECT_EQ(FirstReportSince(before), "first");
    EXPECT_EQ(FirstReportSince(before + 1), "second");
}

TEST_F(ReportTest, ReportWhileReadingTheTableIsShownUntranslated) {
    // The first pattern is longer than the reader accepts, so the reader itself reports twice
    // while the lookup is running. Those reports must not start another lookup, and the search
    // must still get as far as Mine.
    Table("\"" + std::string(300, 'x') + "\"\r\n\"Oops\"\r\n\"Mine\"\r\n\"Yours\"\r\nEndOfTranslationFile\r\n");
    MessageReport("Mine");
    // The reader's two errors come first, since the table is read before the report that asked for
    // it can be shown.
    ASSERT_EQ(capture.Texts().size(), 3u);
    EXPECT_NE(capture.Texts()[0].find("HRK_IFSTREAM_MAXTOKENLEN"), std::string::npos);
    EXPECT_EQ(capture.Texts()[1], "CHarrikIFStream:  string-read error\r\n");
    EXPECT_EQ(capture.Texts()[2], "Yours\r\n");
}

// The frame pauses only while a box is really open: headless, nothing opens and nothing pauses.
TEST_F(ReportTest, TheFramePausesOnlyWhileABoxIsOpen) {
    std::vector<std::string> journal;
    bool display = true;
    // Plays the part of the message box. It calls whileOpen only if it really opens, and that call
    // is what drives the pause hook; returning early stands for a run without a display.
    SetMessageBoxHook([&](const char* text, const char* title, const std::function<void(bool)>& whileOpen) {
        if (!display) return;
        whileOpen(true);
        journal.push_back(std::string(title) + ":" + text);
        whileOpen(false);
    });
    SetMessageReportPauseHook([&](bool pause) { journal.push_back(pause ? "pause" : "resume"); });
    MessageReport("Disk %d", 2);
    display = false;
    MessageReport("Headless");
    // Both hooks hold references to locals of this test, so they must be removed before it
    // returns.
    SetMessageBoxHook(nullptr);
    SetMessageReportPauseHook(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "Vavezurodu Message:Disk 2\r\n", "resume"}));
    // The text is still captured although no box was opened.
    EXPECT_EQ(Last(), "Headless\r\n");
}

TEST_F(ReportTest, InnermostCaptureTakesTheTexts) {
    {
        MessageReportCapture inner;
        MessageReport("inner");
        EXPECT_EQ(inner.Texts().size(), 1u);
    }
    MessageReport("outer");
    // Only the report made after the inner capture ended is here: a text goes to one capture, and
    // the outer one takes over again by itself.
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(Last(), "outer\r\n");
}

}  // namespace
