/*
 * Exercises the client as the sender of files: a peer asks for a file by name, and the client
 * streams its blocks back while the peer acknowledges them. The Fetches tests run whole exchanges
 * against a scripted server; the FetchSteps tests hand over single messages and look at the upload
 * slots and the recorded answers in between. The serve folder setting starts out empty, so a test
 * has to call ServeFrom before a file can be found.
 */
#include <sys/stat.h>

#include "tests/net/online/ftkern_fixture.h"

namespace ft {
namespace {

using nettest::FetchPlan;
using nettest::FetchResult;
using nettest::FileTransferServer;

// Blocks count from 0, so at 768 bytes a block a firstBlock of 3 skips the first 2304 bytes; the
// defaults ask for the whole file.
FetchPlan Fetch(const std::string& name, int32_t firstBlock = 0, int interval = 1) {
    FetchPlan plan;
    plan.name = name;
    plan.firstBlock = firstBlock;
    plan.interval = interval;
    return plan;
}

class Fetches : public FileTransferTest {
protected:
    std::vector<FetchResult> Play(std::vector<nettest::TransferPlan> plans) {
        FileTransferServer server(std::move(plans));
        EXPECT_GE(Connect(server.port()), 1);
        // WaitDone is asked with 0 between polls, because the client gets its turn inside
        // PollUntil's SkPoll.
        EXPECT_TRUE(PollUntil([&] { return server.WaitDone(0); }, 20000));
        std::vector<FetchResult> results;
        for (const auto& r : server.Results()) results.push_back(std::get<FetchResult>(r));
        return results;
    }
    int64_t ModifiedTime(const std::string& path) {
        struct stat st;
        // An ASSERT would not compile here, since it returns without a value; EXPECT records the
        // failure and goes on.
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return st.st_mtime;
    }
};

TEST_F(Fetches, AFetchFromBlockThreeKeepsFiveBlocksInFlightAndTheLastAckFreesTheSlot) {
    // 10000 bytes make 14 blocks, 0 to 13, the last with 10000 - 13 * 768 = 16 bytes. Starting at
    // block 3 leaves 11 to send, more than the five allowed in flight, so the limit is reached.
    const Bytes bytes = Pattern(10000);
    const std::string path = root.Write("serve/track.dat", bytes);
    ServeFrom(serveDir());
    // Interval 0 asks for no progress, so nothing divides by it.
    const std::vector<FetchResult> results = Play({Fetch("track.dat", 3), Fetch("track.dat", 0, 0)});
    ASSERT_EQ(results.size(), 2u);
    const FetchResult& r = results[0];
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.size, 10000);
    EXPECT_EQ(r.time, ModifiedTime(path));
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.bytes, Bytes(bytes.begin() + 3 * 768, bytes.end()));
    EXPECT_EQ(r.blocks, (std::vector<int64_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(r.maxInFlight, 5);
    EXPECT_TRUE(results[1].complete);
    EXPECT_EQ(results[1].bytes, bytes);
    // The last acknowledgement may still be unread when the server is through, so the slot count
    // is polled for.
    ASSERT_TRUE(PollUntil([] { return UploadsInUse() == 0; }));
}

TEST_F(Fetches, WithoutAServeFolderEveryFileIsMissing) {
    root.Write("serve/track.dat", Pattern(10));
    const std::string pilot = root.Write("PlayerData/pilot.dat", Pattern(10));
    // The plain name, the absolute path of an existing file and a path relative to the serve
    // folder all get the same answer, with no size or time given away.
    const std::vector<FetchResult> results = Play({Fetch("track.dat"), Fetch(pilot), Fetch("../PlayerData/pilot.dat")});
    ASSERT_EQ(results.size(), 3u);
    for (const FetchResult& r : results) {
        EXPECT_EQ(r.status, kFtMissing);
        EXPECT_EQ(r.time, 0);
        EXPECT_EQ(r.size, 0);
    }
}

TEST_F(Fetches, OnlyPlainNamesOfRegularFilesInTheServeFolderAreServed) {
    root.Write("outside.txt", std::string("secret"));
    root.Write("serve/ok.txt", std::string("fine"));
    root.Write("serve/.hidden", std::string("hidden"));
    std::filesystem::create_symlink(root.Path() + "/outside.txt", serveDir() + "/link.txt");
    std::filesystem::create_directories(serveDir() + "/sub");
    root.Write("serve/sub/x", std::string("x"));
    ServeFrom(serveDir());
    const std::vector<std::string> hostile = {"../x", "/etc/passwd", "a/b", "a\\b", "..",   "C:x", ".hidden",
                                              "",     std::string(80, 'n'), "a\x01", "link.txt", "sub", "sub/x",
                                              "../outside.txt"};
    std::vector<nettest::TransferPlan> plans;
    for (const std::string& name : hostile) plans.push_back(Fetch(name));
    // A servable name goes last on the same connection, so its success shows that the refusals did
    // not stop the service.
    plans.push_back(Fetch("ok.txt"));
    // Listing reads one level, so this compares the entries directly under the root, where a stray
    // PlayerData folder would show as well.
    const std::vector<std::string> before = Listing(root.Path());
    const std::vector<FetchResult> results = Play(plans);
    ASSERT_EQ(results.size(), plans.size());
    for (size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(results[i].status, kFtMissing) << hostile[i];
        EXPECT_TRUE(results[i].bytes.empty()) << hostile[i];
    }
    EXPECT_EQ(results.back().bytes, Of("fine"));
    EXPECT_EQ(Listing(root.Path()), before);
}

class FetchSteps : public FileTransferTest {
protected:
    void SetUp() override {
        // The base SetUp resets and starts the kernels, so the connection has to be made after it.
        FileTransferTest::SetUp();
        ASSERT_GE(ConnectRecorder(), 1);
    }
    void Start(const std::string& name, int32_t blockSize, int32_t firstBlock, int uploadId = 0) {
        Deliver(ftSTART_DNLOAD,
                {Number(5), Number(uploadId), Number(1), Number(blockSize), Number(firstBlock), Text(name)});
    }
};

TEST_F(FetchSteps, AStartThatCannotBeServedStartsNothing) {
    root.Write("serve/track.dat", Pattern(10000));
    root.Write("outside.txt", std::string("secret"));
    std::filesystem::create_symlink(root.Path() + "/outside.txt", serveDir() + "/link.txt");
    ServeFrom(serveDir());
    // Each of these five spoils one field: a block size of 0, one above 768, a negative first
    // block, a first block past the end, and an upload id other than 0. The names that follow come
    // with good numbers, so the name alone decides.
    Start("track.dat", 0, 0);
    Start("track.dat", 769, 0);
    Start("track.dat", 768, -1);
    Start("track.dat", 768, 14);  // byte 10752 of 10000
    Start("track.dat", 768, 0, 77);
    for (const char* name : {"../outside.txt", "/etc/passwd", "link.txt", ".hidden", "missing.dat"})
        Start(name, 768, 0);
    // Deliver calls PkReceive directly, so the slots can be counted at once, without a poll.
    EXPECT_EQ(UploadsInUse(), 0);
    // One that can: every answer before it would stand first. A full block makes the largest
    // frame the client sends, 782 bytes.
    Start("track.dat", 768, 12);
    const auto frames = Answers(2);
    ASSERT_EQ(frames.size(), 2u);
    // 6 bytes of the frame lie outside its fields: 776 bytes of fields, 768 of them data, make
    // 782.
    EXPECT_EQ(frames[0].fields.size() + 6, 782u);
    EXPECT_EQ(Fields(frames[0])[2].number, 12);
    const Values last = Fields(frames[1]);
    EXPECT_EQ(last[2].number, 13);
    EXPECT_EQ(last[3].bytes.size(), 10000u - 13 * 768);
    // Only the last block's acknowledgement ends the upload.
    Deliver(ftDATA_ACK, {Number(1), Number(12)});
    EXPECT_EQ(UploadsInUse(), 1);
    Deliver(ftDATA_ACK, {Number(1), Number(13)});
    EXPECT_EQ(UploadsInUse(), 0);
}

TEST_F(FetchSteps, FileInfoAndVersionRequestsAreAnsweredWithoutReachingOutside) {
    const std::string path = root.Write("serve/track.dat", Pattern(1234));
    // Sent before the serve folder is set, this gets size 0 and time 0; the same name gets the
    // real values after ServeFrom, so the order of these calls matters.
    Deliver(ftSEND_FILE_INFO_REQUEST, {Text("track.dat")});
    ServeFrom(serveDir());
    Deliver(ftSEND_FILE_INFO_REQUEST, {Text("track.dat")});
    Deliver(ftSEND_FILE_INFO_REQUEST, {Text("../serve/track.dat")});
    Deliver(ftVERSION_DOWNLOAD_REQUEST, {Number(1), Number(100), Text("Vexal")});
    const auto frames = Answers(4);
    ASSERT_EQ(frames.size(), 4u);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Pairs of size and modification time, in the order the requests were sent. A name that leaves
    // the folder is answered like a missing file, even though it leads back to the same one.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 0}, {1234, st.st_mtime}, {0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(frames[i].id, ftSEND_FILE_INFO_RESPONSE);
        const Values fields = Fields(frames[i]);
        EXPECT_EQ(std::make_pair(fields[0].number, fields[1].number), expected[i]) << i;
    }
    EXPECT_EQ(frames[3].id, ftVERSION_DOWNLOAD_RESPONSE);
    const Values version = Fields(frames[3]);
    EXPECT_EQ(version[0].number, -1);
    EXPECT_EQ(version[2].bytes, kFtVersionsMissing);
}

}  // namespace
}  // namespace ft
