#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"
#include "net/online/ftkern.h"
#include "platform/base/settings.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/nettest/file_transfer_server.h"
#include "tools/nettest/test_server.h"
#include "tools/nettest/wire_codec.h"

// The file-transfer kernel's tests: a player-data folder of their own (the download folder
// inside it), a serve folder beside it that is set only when a test asks, connections whose
// close frees their transfers, and a recording peer to which the client's answers go while a
// test hands it the server's messages itself.
namespace ft {

using nettest::Number;
using nettest::Text;
using Bytes = std::vector<uint8_t>;
using Values = std::vector<nettest::WireValue>;

inline Bytes Pattern(size_t size, uint32_t seed = 1) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

inline Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted; none for a missing folder.
inline std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline int Closed(int index, const uint8_t*, int, int) {
    ftConnectionClosed(index);
    return 0;
}

template <class Done>
bool PollUntil(Done done, int timeoutMs = 10000) {
    for (int waited = 0; !done() && waited < timeoutMs; waited += 10) SkPoll(10);
    return done();
}

inline int DownloadsInUse() {
    int n = 0;
    for (int id = 1; id <= kFtSlots; ++id) n += ftFindDownload(id) != nullptr;
    return n;
}
inline int UploadsInUse() {
    int n = 0;
    for (int id = 1; id <= kFtSlots; ++id) n += ftFindUpload(id) != nullptr;
    return n;
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogResetForTests();
        PkResetForTests();
        SkResetForTests();
        ftResetForTests();
        ASSERT_EQ(PkInit(20), 0);
        ASSERT_EQ(ftInit(), 0);
        ASSERT_EQ(SkInit(20, 16000), 0);
        std::filesystem::create_directories(serveDir());
    }
    void TearDown() override {
        SkResetForTests();
        ftResetForTests();
    }

    std::string playerData() const { return root.Path() + "/PlayerData"; }
    std::string downloads() const { return playerData() + "/downloads"; }
    std::string serveDir() const { return root.Path() + "/serve"; }
    void ServeFrom(const std::string& folder) { platform::Settings::Get().Set(platform::kSettingOnlineServeDir, folder); }

    int Connect(uint16_t port) { return SkConnect("127.0.0.1", port, 2, PkResetRxBuffer, PkReceive, Closed); }

    // The recording peer: the connection to it, over which the test hands the client frames.
    int ConnectRecorder() {
        recorder = std::make_unique<nettest::TestServer>(std::vector<nettest::ServerStep>{}, 20000);
        connection = Connect(recorder->port());
        return connection;
    }
    // Hands the client one server message on the recorder's connection.
    void Deliver(uint8_t id, const Values& values) {
        const Bytes frame = nettest::FileTransferFrame(id, values);
        ASSERT_FALSE(frame.empty()) << "message " << int(id);
        ASSERT_EQ(PkReceive(connection, frame.data(), int(frame.size()), kSkReasonData), 0);
    }
    // The client's answers so far, waiting until there are at least `count`.
    std::vector<nettest::WireFrame> Answers(size_t count) {
        std::vector<nettest::WireFrame> frames;
        for (int waited = 0; waited < 5000; waited += 10) {
            frames = nettest::SplitFrames(recorder->Received());
            if (frames.size() >= count) break;
            SkPoll(10);
        }
        return frames;
    }
    static Values Fields(const nettest::WireFrame& frame) {
        Values values;
        std::string error;
        EXPECT_TRUE(nettest::DecodeFields(nettest::FileTransferFormat(frame.id), frame.fields, &values, &error))
            << error;
        return values;
    }
    // Opens a push of `size` bytes to `destination` as slot 1, announced with `size`.
    void StartPush(const std::string& destination, int64_t size, int32_t blockSize = 768) {
        Deliver(ftUPLOAD_REQUEST, {Number(9), Text("src.dat"), Text(destination), Number(3), Number(blockSize)});
        Deliver(ftDNLOAD_RESPONCE, {Number(1), Number(0), Number(1234), Number(size)});
    }
    void Block(int64_t number, const Bytes& data) {
        Deliver(ftFILE_DATA, {Number(1), Number(9), Number(number), Text(std::string(data.begin(), data.end()))});
    }

    TempDir root;
    ScopedSetting player{platform::kSettingPlayerData, root.Path() + "/PlayerData"};
    ScopedSetting serve{platform::kSettingOnlineServeDir, ""};
    std::unique_ptr<nettest::TestServer> recorder;
    int connection = -1;
};

}  // namespace ft
