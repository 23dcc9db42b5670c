/*
 * Tests reading typed tokens from an archive member through CHarrikIFStream, and little-endian
 * binary values through the StreamRead functions. Opening a stream locates the member by base
 * name, locks it and descrambles it with the key and modulus from the settings; the Read methods
 * then take one token after another. Failures are checked by the return value and by the report
 * texts that MessageReportCapture collects. The archive has to be open before the stream, and
 * closing the stream gives its locked buffer back.
 */
#include "app/archive/harrik_ifstream.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/archive/harrik_file.h"
#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "tests/fixtures/archive_fixture.h"

namespace {

bool HasText(const MessageReportCapture& capture, const std::string& part) {
    for (const std::string& t : capture.Texts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class StreamTest : public ::testing::Test {
protected:
    // Opens a one-member archive holding `text` scrambled with the current key.
    void OpenMember(const std::string& text, const char* name = "Data.txt") {
        // The member is stored as Data.txt whatever `name` says; `name` is just what the stream is
        // asked for. A failed ASSERT in here leaves this helper but not the calling test, which
        // would carry on with a closed stream.
        path = dir.Write("t.hrk", ArchiveBytes({TextMember("Data.txt", text), RawMember("Raw.bin", "abc")}));
        ASSERT_EQ(archive.Open(path.c_str(), 2), 1);
        ASSERT_EQ(stream.Open(name, &archive), 1);
    }
    TempDir dir;
    // Reports are compared untranslated: no translation table below this data root.
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    std::string path;
    HarrikFile archive;
    // Declared after the archive so that it is destroyed first, while the archive whose member it
    // reads still exists.
    CHarrikIFStream stream;
};

TEST_F(StreamTest, ReadsTypedTokens) {
    OpenMember("12\t3.5\r\n\"AB C\"\n");
    int32_t i = -1;
    float f = -1.0f;
    char s[256] = "unchanged";
    stream.ReadInt(i).ReadFloat(f).ReadString(s);
    EXPECT_EQ(i, 12);
    EXPECT_FLOAT_EQ(f, 3.5f);
    EXPECT_STREQ(s, "AB C");
}

TEST_F(StreamTest, LastTokenWithoutLineFeedAndReadsPastTheEnd) {
    OpenMember("label\t42");
    char label[256];
    int32_t value = 0;
    MessageReportCapture capture;
    stream.ReadString(label).ReadLong(value);
    EXPECT_STREQ(label, "label");
    EXPECT_EQ(value, 42);
    int32_t past = 7;
    stream.ReadInt(past);
    EXPECT_EQ(past, 0);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(capture.Texts().empty());
}

TEST_F(StreamTest, TokensOf255AndOf256Characters) {
    // 255 characters and the terminator just fill the 256-byte buffer; one character more is
    // refused, not cut short.
    OpenMember(std::string(255, 'a') + "\n" + std::string(256, 'b') + "\n");
    char s[256] = "";
    MessageReportCapture capture;
    stream.ReadString(s);
    EXPECT_EQ(std::string(s), std::string(255, 'a'));
    EXPECT_TRUE(capture.Texts().empty());
    stream.ReadString(s);
    EXPECT_EQ(std::string(s), std::string(255, 'a')) << "a failed read leaves the output unchanged";
    EXPECT_TRUE(HasText(capture, "exceeds HRK_IFSTREAM_MAXTOKENLEN!"));
    EXPECT_TRUE(HasText(capture, "CHarrikIFStream:  string-read error"));
}

TEST_F(StreamTest, LoneQuoteIsAStringReadError) {
    OpenMember("\"\n");
    char s[256] = "";
    MessageReportCapture capture;
    stream.ReadString(s);
    // Unlike an over-long token, the lone quote is still written to the output, along with the
    // report.
    EXPECT_STREQ(s, "\"");
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "CHarrikIFStream:  string-read error\r\n");
}

TEST_F(StreamTest, NameWithFoldersFindsItsBaseName) {
    OpenMember("x\n", "SkyrendData\\StringTables\\Data.txt");
    EXPECT_TRUE(stream.IsOpen());
    MessageReportCapture capture;
    EXPECT_EQ(stream.Open("Data.txt", &archive), 0);
    EXPECT_TRUE(HasText(capture, "attempted to re-open an open stream!"));
    stream.Close();
    EXPECT_EQ(archive.LockedCount(), 0);
}

TEST_F(StreamTest, MissingMemberReportsUnlessQuiet) {
    path = dir.Write("t.hrk", ArchiveBytes({TextMember("Data.txt", "x")}));
    ASSERT_EQ(archive.Open(path.c_str(), 1), 1);
    MessageReportCapture capture;
    stream.SetQuiet(true);
    EXPECT_EQ(stream.Open("Other.txt", &archive), 0);
    EXPECT_TRUE(capture.Texts().empty());
    // Quiet mode does not outlast this Close: the next Open reports although SetQuiet was not
    // called again.
    stream.Close();
    EXPECT_EQ(stream.Open("Other.txt", &archive), 0);
    ASSERT_EQ(capture.Texts().size(), 2u);
    // Below the archive the report names the archive's file too.
    EXPECT_EQ(capture.Texts()[0],
              "CHarrikIFStream:  Failed to locate file Other.txt within HarrikFile\n  File: " + path + "\r\n");
    EXPECT_EQ(capture.Texts()[1], "CHarrikIFStream:  Unable to find file Other.txt in HarrikFile\r\n");
}

TEST_F(StreamTest, ShortMemberFailsToLockEvenWhenQuiet) {
    std::vector<uint8_t> bytes = ArchiveBytes({TextMember("Data.txt", "12 34 56")});
    bytes.resize(bytes.size() - 1);
    ASSERT_EQ(archive.Open(dir.Write("s.hrk", bytes).c_str(), 1), 1);
    MessageReportCapture capture;
    stream.SetQuiet(true);
    EXPECT_EQ(stream.Open("Data.txt", &archive), 0);
    EXPECT_TRUE(HasText(capture, "Failed to lock file Data.txt"));
    // The archive has a single slot, so Locate would return null here if the failed Open had kept
    // it.
    EXPECT_NE(archive.Locate("Data.txt"), nullptr) << "the slot was released";
}

// Long members cross the key's and the modulus' wrap many times; every byte must come back.
TEST_F(StreamTest, DescramblesAcrossTheKeyAndModulusWrap) {
    std::string key;
    // Steps through the 94 characters from 0x21 to 0x7E, so neighbours in the key differ: i = 1
    // gives 0x21 + 37 = 'F', and i = 3 gives 0x21 + 111 % 94 = '2'.
    for (int i = 0; i < 192; ++i) key += static_cast<char>(0x21 + (i * 37) % 94);
    for (const char* modulus : {"251", "7", "1", "255"}) {
        // Both settings must be in place before TextMember runs, since it scrambles with the
        // current key, and must stay until the stream has opened with the same pair.
        ScopedSetting k(platform::kSettingArchiveKey, key);
        ScopedSetting m(platform::kSettingArchiveModulus, modulus);
        std::string text;
        // Makes 2824 characters in total, enough to run through the 192-character key 14 times.
        // The mix of tabs and line ends checks that both separators survive descrambling.
        for (int i = 0; i < 400; ++i) text += "tok" + std::to_string(i) + (i % 3 ? "\t" : "\r\n");
        HarrikFile a;
        ASSERT_EQ(a.Open(dir.Write("w.hrk", ArchiveBytes({TextMember("W.txt", text)})).c_str(), 1), 1);
        CHarrikIFStream s;
        ASSERT_EQ(s.Open("W.txt", &a), 1);
        char token[256];
        for (int i = 0; i < 400; ++i) {
            s.ReadString(token);
            ASSERT_EQ(std::string(token), "tok" + std::to_string(i)) << "modulus " << modulus;
        }
    }
}

TEST_F(StreamTest, RefusesBadKeySettings) {
    std::string good = platform::Settings::Get().Value(platform::kSettingArchiveKey);
    // A key one character too short, one too long, or of the right length but with a tab in it is
    // refused, and the report names the setting at fault. The modulus must be a plain number from
    // 1 to 255; both of those limits are accepted in the test above.
    struct Case {
        std::string key;
        std::string modulus;
        const char* names;
    } cases[] = {
        {good.substr(1), "251", "archive_key"},
        {good + "x", "251", "archive_key"},
        {good.substr(1) + "\t", "251", "archive_key"},
        {good, "0", "archive_modulus"},
        {good, "256", "archive_modulus"},
        {good, "12x", "archive_modulus"},
        {good, "", "archive_modulus"},
    };
    path = dir.Write("t.hrk", ArchiveBytes({RawMember("Data.txt", "1")}));
    ASSERT_EQ(archive.Open(path.c_str(), 1), 1);
    for (const Case& c : cases) {
        ScopedSetting k(platform::kSettingArchiveKey, c.key);
        ScopedSetting m(platform::kSettingArchiveModulus, c.modulus);
        MessageReportCapture capture;
        CHarrikIFStream s;
        EXPECT_EQ(s.Open("Data.txt", &archive), 0) << c.key.size() << " / " << c.modulus;
        EXPECT_TRUE(HasText(capture, c.names)) << c.key.size() << " / " << c.modulus;
    }
}

TEST(StreamReaders, ReadLittleEndianValuesAndStrings) {
    // The length is passed explicitly because the data holds zero bytes, at which a plain C string
    // would end. It is 4 bytes of integer, 4 of float, then 8 of text.
    std::string bytes(
        "\x78\x56\x34\x12\x00\x00\xc0\x3f"
        "TDB\0rest",
        16);
    std::istringstream in(bytes);
    EXPECT_EQ(StreamReadLong(in), 0x12345678);
    EXPECT_FLOAT_EQ(StreamReadFloat(in), 1.5f);
    char s[256];
    StreamReadString(in, s);
    EXPECT_STREQ(s, "TDB");
    // The string read consumed its terminator and nothing more, so the next four bytes are "rest",
    // lowest byte first: 0x72, 0x65, 0x73, 0x74.
    EXPECT_EQ(StreamReadLong(in), 0x74736572);
    EXPECT_EQ(StreamReadLong(in), 0);
    EXPECT_TRUE(in.fail());
    std::istringstream shortIn(std::string("\x01\x02\x03", 3));
    EXPECT_EQ(StreamReadLong(shortIn), 0);
    EXPECT_TRUE(shortIn.fail());
    std::istringstream shortFloat(std::string("\x01", 1));
    EXPECT_EQ(StreamReadFloat(shortFloat), 0.0f);
    EXPECT_TRUE(shortFloat.fail());
    // -1234.5 as a little-endian double, then seven bytes of one more: too few for a double.
    std::istringstream doubles(
        std::string("\x00\x00\x00\x00\x00\x4a\x93\xc0"
                    "\x00\x00\x00\x00\x00\x4a\x93",
                    15));
    EXPECT_EQ(StreamReadDouble(doubles), -1234.5);
    EXPECT_FALSE(doubles.fail());
    EXPECT_EQ(StreamReadDouble(doubles), 0.0);
    EXPECT_TRUE(doubles.fail());
    // Text without a terminator is cut at 255 characters to leave room for the closing zero, where
    // CHarrikIFStream would refuse the token.
    std::istringstream longText(std::string(300, 'q'));
    StreamReadString(longText, s);
    EXPECT_EQ(std::string(s), std::string(255, 'q'));
}

}  // namespace
