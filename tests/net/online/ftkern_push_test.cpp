/*
 * Exercises the client as the receiver of files pushed by the server. An upload request takes a
 * download slot and is answered with a download request; the server's response with the size
 * brings a start message, and each data block is then acknowledged. The blocks gather in
 * recv<slot>.tmp beside a resume header, head<slot>.tmp, and the finished file appears under its
 * own name. The Pushes tests play whole transfers against a scripted server, while the PushSteps
 * tests hand over the messages one at a time, mostly counting on the push holding slot 1.
 */
#include <sys/stat.h>

#include "net/online/game_connection.h"
#include "tests/net/online/ftkern_fixture.h"

namespace ft {
namespace {

using nettest::FileTransferServer;
using nettest::PushPlan;
using nettest::PushResult;

// With cutAfterBlocks at -1 the push runs to its end; a count of 0 or more is for pushes that
// break off.
PushPlan Push(const std::string& destination, Bytes bytes, int cutAfterBlocks = -1) {
    PushPlan plan;
    plan.destination = destination;
    plan.bytes = std::move(bytes);
    plan.cutAfterBlocks = cutAfterBlocks;
    return plan;
}

class Pushes : public FileTransferTest {
protected:
    // Plays the plans against the client until the server is through with them.
    std::vector<PushResult> Play(std::vector<nettest::TransferPlan> plans) {
        FileTransferServer server(std::move(plans));
        EXPECT_GE(Connect(server.port()), 1);
        EXPECT_TRUE(PollUntil([&] { return server.WaitDone(0); }, 20000));
        std::vector<PushResult> results;
        // std::get throws if a result is of another kind than PushResult, so Play is for plans
        // that are all pushes.
        for (const auto& r : server.Results()) results.push_back(std::get<PushResult>(r));
        return results;
    }
};

TEST_F(Pushes, AFileTravelsInBlocksAndLandsWholeUnderItsName) {
    // The large file is 1048576 bytes: 1365 full blocks and a last one of 256. Its other seed
    // gives it different contents, so mixing up the two files would show.
    const Bytes small = Pattern(2000), large = Pattern(1 << 20, 7);
    const std::vector<PushResult> results = Play({Push("small.bin", small), Push("large.bin", large)});
    ASSERT_EQ(results.size(), 2u);
    // 2000 = 768 + 768 + 464: the last block is short and is not padded.
    EXPECT_EQ(results[0].blockBytes, (std::vector<size_t>{768, 768, 464}));
    EXPECT_TRUE(results[0].complete);
    EXPECT_TRUE(results[1].complete);
    EXPECT_EQ(ReadAll(downloads() + "/small.bin"), small);
    EXPECT_EQ(ReadAll(downloads() + "/large.bin"), large);
    // The work files are gone, the slots free, and the folder is the player's alone.
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"large.bin", "small.bin"}));
    EXPECT_EQ(DownloadsInUse(), 0);
    struct stat st;
    ASSERT_EQ(stat(downloads().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Pushes, ANewerCopyReplacesTheOldAndALinkUnderTheNameIsReplacedNotFollowed) {
    // The folder has to exist before the push here, so that the old file and the link can be put
    // in it.
    std::filesystem::create_directories(downloads());
    root.Write("outside.txt", std::string("keep me"));
    std::filesystem::create_symlink(root.Path() + "/outside.txt", downloads() + "/linked.txt");
    root.Write("PlayerData/downloads/old.txt", std::string("old"));
    const Bytes bytes = Pattern(100);
    const std::vector<PushResult> results = Play({Push("old.txt", bytes), Push("linked.txt", bytes)});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(ReadAll(downloads() + "/old.txt"), bytes);
    // ReadAll follows links, so the contents alone could not tell a replaced link from a followed
    // one. This check and the unchanged outside.txt do.
    EXPECT_FALSE(std::filesystem::is_symlink(downloads() + "/linked.txt"));
    EXPECT_EQ(ReadAll(downloads() + "/linked.txt"), bytes);
    EXPECT_EQ(ReadAll(root.Path() + "/outside.txt"), Of("keep me"));
}

TEST_F(Pushes, ACutOffPushKeepsOnlyItsWorkFilesAndTheNextOneSucceeds) {
    const Bytes bytes = Pattern(10000);
    Play({Push("cut.bin", bytes, 3)});
    // The server is gone once Play returns, but the client learns of the close in a later poll,
    // where Closed frees the slot.
    ASSERT_TRUE(PollUntil([] { return DownloadsInUse() == 0; }));
    // Both work files carry the number of the slot, 1, and stay behind after a lost connection.
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"head1.tmp", "recv1.tmp"}));
    // The blocks that arrived before the close, at least the three acknowledged ones.
    const Bytes partial = ReadAll(downloads() + "/recv1.tmp");
    // More than three blocks may have been written, since others can be on their way when the
    // server cuts off; what is there has to be whole blocks from the start of the file.
    EXPECT_GE(partial.size(), 3u * 768);
    EXPECT_EQ(partial.size() % 768, 0u);
    EXPECT_EQ(partial, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(partial.size())));

    // The slot is free, so this push gets number 1 again and with it the same work file names. The
    // leftovers must neither get into the new file nor outlive it.
    const std::vector<PushResult> again = Play({Push("cut.bin", bytes)});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].complete);
    EXPECT_EQ(ReadAll(downloads() + "/cut.bin"), bytes);
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"cut.bin"}));
}

TEST_F(Pushes, AFullTableRefusesAndFailedDownloadsGiveTheirSlotsBack) {
    // 201 files missing at the source, then one that is there: the slots came back each time.
    std::vector<nettest::TransferPlan> plans;
    // One more failure than there are slots: if each kept its slot, the table would be full before
    // the good push at the end.
    for (int i = 0; i < kFtSlots + 1; ++i) {
        PushPlan missing = Push("gone.bin", {});
        missing.missing = true;
        plans.push_back(missing);
    }
    plans.push_back(Push("there.bin", Pattern(10)));
    const std::vector<PushResult> results = Play(plans);
    ASSERT_EQ(results.size(), plans.size());
    EXPECT_TRUE(results.back().complete);
    EXPECT_EQ(ReadAll(downloads() + "/there.bin"), Pattern(10));
    EXPECT_EQ(DownloadsInUse(), 0);

    // The count above was 0, so exactly kFtSlots allocations have to succeed, and they leave no
    // slot for the next push.
    for (int i = 0; i < kFtSlots; ++i) ASSERT_NE(ftAllocDownload(), nullptr);
    const std::vector<PushResult> full = Play({Push("full.bin", Pattern(10))});
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].refused, kFtRefused);
    // Slot ids start at 1, so 0 stands for no slot.
    EXPECT_EQ(full[0].downloadId, 0);
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"there.bin"}));
}

TEST_F(Pushes, HostileNamesAreRefusedAndNothingAppearsOutsideTheFolder) {
    // The last two names have the form of the work files; accepting them would let a push land on
    // a file that a slot is using.
    const std::vector<std::string> names = {"../x",  "/etc/passwd", "a/b",     "a\\b",          "..",
                                            "C:x",   ".hidden",     "",        std::string(80, 'n'),
                                            "a\x01", "recv2.tmp",   "head1.tmp"};
    // Making the folder first puts PlayerData into the listing taken before, so the comparison
    // afterwards is of equal states.
    std::filesystem::create_directories(downloads());
    const std::vector<std::string> before = Listing(root.Path());
    std::vector<nettest::TransferPlan> plans;
    for (const std::string& name : names) plans.push_back(Push(name, Pattern(10)));
    const std::vector<PushResult> results = Play(plans);
    ASSERT_EQ(results.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(results[i].refused, kFtRefused) << names[i];
    // Listing does not descend, so the root, the player-data folder and the download folder are
    // each looked at.
    EXPECT_EQ(Listing(root.Path()), before);
    EXPECT_EQ(Listing(playerData()), (std::vector<std::string>{"downloads"}));
    EXPECT_TRUE(Listing(downloads()).empty());
    EXPECT_EQ(DownloadsInUse(), 0);
}

// The server's messages handed to the client one by one, its answers recorded by the peer.
class PushSteps : public FileTransferTest {
protected:
    void SetUp() override {
        FileTransferTest::SetUp();
        ASSERT_GE(ConnectRecorder(), 1);
    }
    // The ids and block numbers of the client's acknowledgements among its answers.
    std::vector<int64_t> Acks(size_t answers) {
        std::vector<int64_t> acks;
        // `answers` is the number of frames of every kind to wait for, not of acknowledgements; a
        // caller has to count the requests and starts too. Field 1 of an acknowledgement is the
        // block number.
        for (const auto& frame : Answers(answers))
            if (frame.id == ftDATA_ACK) acks.push_back(Fields(frame)[1].number);
        return acks;
    }
};

TEST_F(PushSteps, TheResumeHeaderIsRewrittenEveryTenthBlock) {
    // 2500 bytes in blocks of 100 give blocks 0 to 24.
    StartPush("long.bin", 25 * 100, 100);
    const std::string header = downloads() + "/head1.tmp";
    for (int block = 0; block < 25; ++block) {
        // With the header removed before each block, its presence afterwards means that this very
        // block wrote it: blocks 0, 10 and 20.
        std::filesystem::remove(header);
        Block(block, Pattern(100, uint32_t(block)));
        EXPECT_EQ(std::filesystem::exists(header), block % 10 == 0) << block;
        if (block == 10 || block == 20) {
            // One value a line: source, destination, the 3 and the block size 100 from the upload
            // request, then 1234 and the size 2500 from the response.
            EXPECT_EQ(ReadAll(header), Of("src.dat\nlong.bin\n3\n100\n1234\n2500\n"));
        }
    }
    EXPECT_EQ(DownloadsInUse(), 0);
    EXPECT_EQ(std::filesystem::file_size(downloads() + "/long.bin"), 2500u);
}

TEST_F(PushSteps, ARepeatedBlockIsAcknowledgedAgainAndWrittenOnce) {
    const Bytes bytes = Pattern(2000);
    StartPush("twice.bin", 2000);
    auto part = [&](int n) {
        // The end is held to 2000, so part(2) runs from 1536 to 2000, 464 bytes, instead of
        // reading past the vector.
        return Bytes(bytes.begin() + n * 768, bytes.begin() + std::min<int>(2000, (n + 1) * 768));
    };
    // Block 0 comes again both directly after itself and after block 1, so a repeat is recognised
    // even when it is not the latest block. Appending it again would spoil the file.
    Block(0, part(0));
    Block(0, part(0));
    Block(1, part(1));
    Block(0, part(0));
    Block(2, part(2));
    // The download request, the start, and five acknowledgements.
    EXPECT_EQ(Acks(7), (std::vector<int64_t>{0, 0, 1, 0, 2}));
    EXPECT_EQ(ReadAll(downloads() + "/twice.bin"), bytes);
}

TEST_F(PushSteps, TheGameConnectionClosingFreesItsDownloads) {
    StartPush("lost.bin", 2000);
    Block(0, Pattern(768));
    ASSERT_EQ(DownloadsInUse(), 1);
    // The fixture's connections use its own Closed, so the game's handler is called directly, with
    // the connection whose downloads it has to free. The work files stay, as after any lost
    // connection.
    OnGameClosed(connection, nullptr, 0, 0);
    EXPECT_EQ(DownloadsInUse(), 0);
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"head1.tmp", "recv1.tmp"}));
}

TEST_F(PushSteps, BlocksOutOfOrderOrPastTheSizeEndTheDownload) {
    struct Case {
        const char* what;
        int64_t second;
        size_t secondBytes;
    };
    // After the first block 768 of the 1000 bytes are in and block 1 is due. Block 2 skips it,
    // another 768 bytes would make 1536, and the 10 bytes of block -1 would fit, so there the
    // number alone is wrong.
    for (const Case& c : {Case{"a skipped block", 2, 768}, Case{"data past the size", 1, 768},
                          Case{"a negative block", -1, 10}}) {
        SCOPED_TRACE(c.what);
        StartPush("broken.bin", 1000);
        Block(0, Pattern(768));
        Block(c.second, Pattern(c.secondBytes));
        EXPECT_EQ(DownloadsInUse(), 0);
        // Unlike a lost connection, a bad block takes the work files with it. The freed slot also
        // lets the next case be slot 1 again, as StartPush needs.
        EXPECT_TRUE(Listing(downloads()).empty());
    }
    // Each of the three got one acknowledgement, for its first block.
    EXPECT_EQ(Acks(9), (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(PushSteps, AnAnswerWithAnotherSizeDiscardsThePartialFileAndTheSameOneResumes) {
    std::vector<int> codes;
    StartPush("resumed.bin", 2000);
    // The callback goes in after StartPush, so the first start is not among the codes. It captures
    // nothing and reaches the vector through `user`, so `codes` has to outlive the download.
    ftFindDownload(1)->progress = [](int code, const char*, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(code);
    };
    ftFindDownload(1)->user = &codes;
    Block(0, Pattern(768));
    // The same answer again makes the client go on from what it has: 768 bytes at 768 a block
    // means the new start asks for block 1, and the partial file keeps its length.
    Deliver(ftDNLOAD_RESPONCE, {Number(1), Number(0), Number(1234), Number(2000)});
    const auto frames = Answers(4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].id, ftSTART_DNLOAD);
    EXPECT_EQ(Fields(frames[3])[4].number, 1);
    EXPECT_EQ(std::filesystem::file_size(downloads() + "/recv1.tmp"), 768u);

    // 3000 instead of 2000 means the source is another file, so the blocks already here cannot be
    // continued; the slot and both work files go.
    Deliver(ftDNLOAD_RESPONCE, {Number(1), Number(0), Number(1234), Number(3000)});
    EXPECT_EQ(DownloadsInUse(), 0);
    EXPECT_TRUE(Listing(downloads()).empty());
    EXPECT_EQ(codes, (std::vector<int>{kFtProgress, kFtStarted, kFtSourceChanged}));
}

TEST_F(PushSteps, SizesAndBlockSizesAreCheckedBeforeAnythingIsWritten) {
    // A block size the data message cannot carry, or none, is refused at once.
    for (int32_t blockSize : {0, 769, -1}) {
        Deliver(ftUPLOAD_REQUEST, {Number(4), Text("s"), Text("d.bin"), Number(1), Number(blockSize)});
    }
    // A negative size ends the download before it starts.
    StartPush("negative.bin", -1);
    // A push of nothing makes an empty file; interval 0 makes no progress report divide.
    Deliver(ftUPLOAD_REQUEST, {Number(9), Text("src.dat"), Text("empty.bin"), Number(0), Number(768)});
    Deliver(ftDNLOAD_RESPONCE, {Number(1), Number(0), Number(1234), Number(0)});
    // Even an empty push needs its one block, without data, to be finished and acknowledged.
    Block(0, {});
    // An answer for a slot not in use touches nothing.
    Deliver(ftDNLOAD_RESPONCE, {Number(7), Number(0), Number(1), Number(1)});
    const auto frames = Answers(7);
    std::vector<std::pair<int, int64_t>> seen;
    // The first field is the refusal code in an upload response, the client's slot in a request or
    // start, and the server's own id, 9, in an acknowledgement. Slot 1 comes up for both pushes
    // because the negative size gave it back.
    for (const auto& frame : frames) seen.emplace_back(frame.id, Fields(frame)[0].number);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{{ftUPLOAD_RESPONCE, kFtRefused},
                                                          {ftUPLOAD_RESPONCE, kFtRefused},
                                                          {ftUPLOAD_RESPONCE, kFtRefused},
                                                          {ftDNLOAD_REQUEST, 1},
                                                          {ftDNLOAD_REQUEST, 1},
                                                          {ftSTART_DNLOAD, 1},
                                                          {ftDATA_ACK, 9}}));
    EXPECT_EQ(Listing(downloads()), (std::vector<std::string>{"empty.bin"}));
    EXPECT_EQ(std::filesystem::file_size(downloads() + "/empty.bin"), 0u);
    EXPECT_EQ(DownloadsInUse(), 0);
}

}  // namespace
}  // namespace ft
