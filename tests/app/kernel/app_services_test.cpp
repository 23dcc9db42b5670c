// The kernel's accessors reach the running application through the services it installs, and
// answer empty while none runs.
#include "app/kernel/app_services.h"

#include <gtest/gtest.h>

#include "app/frame/d3d_app.h"
#include "kernel_fixture.h"

namespace {

// Stands in for the running application: it hands out the parts of a test kernel and writes each
// command it receives to a journal, so a test can see which accessor reached it and with what
// argument.
class FakeApplication : public AppServices {
public:
    explicit FakeApplication(Kernel& k) : k_(k) {}
    CGameWorld* World() const override { return &k_.world; }
    CExecuteList* ExecuteList() const override { return &k_.executeList; }
    CPostOffice* PostOffice() const override { return &k_.postOffice; }
    int FramePause(bool pause) override {
        journal.push_back(pause ? "pause" : "resume");
        // Differs from the 1 that FramePause gives with no application, so a forwarded result can
        // be told from the default.
        return 7;
    }
    void AppQuit() override { journal.push_back("quit"); }
    void QuitOnError() override { journal.push_back("quit on error"); }
    void RequestAppQuit() override { journal.push_back("request quit"); }
    int ChangeDriverIfNew(int32_t driver) override {
        journal.push_back("driver " + std::to_string(driver));
        return 1;
    }
    D3DAppRenderState& RenderState() override { return renderState; }

    std::vector<std::string> journal;
    D3DAppRenderState renderState;

private:
    // Not owned; the kernel has to outlive this object.
    Kernel& k_;
};

// The empty answers are not all zero: restoring surfaces and pausing report 1, while sending a
// message and changing the driver report 0. The three quit calls only have to return.
TEST(AppServices, AccessorsAnswerEmptyWithoutAnApplication) {
    SetAppServices(nullptr);
    EXPECT_EQ(GetGameWorld(), nullptr);
    EXPECT_EQ(GetExecuteList(), nullptr);
    EXPECT_EQ(GetPostOffice(), nullptr);
    EXPECT_EQ(SendToPostOffice(0x2, 1, 0, 0, 0), 0);
    EXPECT_EQ(RestoreObjectSurfaces(), 1);
    EXPECT_EQ(FramePause(true), 1);
    EXPECT_EQ(D3DAppChangeDriverIfNew(2), 0);
    EXPECT_EQ(AppRenderState(), nullptr);
    AppQuit();
    QuitOnError();
    RequestAppQuit();
}

TEST(AppServices, AccessorsReachTheInstalledApplication) {
    Kernel k;
    FakeApplication app(k);
    RecordingProcess listener(k, kTypeWorldObject, "listener", nullptr, 0x2);
    SetAppServices(&app);
    EXPECT_EQ(GetGameWorld(), &k.world);
    EXPECT_EQ(GetExecuteList(), &k.executeList);
    EXPECT_EQ(GetPostOffice(), &k.postOffice);
    EXPECT_EQ(SendToPostOffice(0x2, 9, 1, 2, 3), 1);
    EXPECT_EQ(FramePause(true), 7);
    AppQuit();
    QuitOnError();
    RequestAppQuit();
    EXPECT_EQ(D3DAppChangeDriverIfNew(2), 1);
    EXPECT_EQ(AppRenderState(), &app.renderState);
    // The services are held by pointer and the application is a local, so it is uninstalled before
    // it goes out of scope. The message already sent stays in the listener's queue and can be
    // drained afterwards.
    SetAppServices(nullptr);

    const std::vector<PostedMessage> got = listener.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 9u);
    EXPECT_EQ(got[0].p3, 3u);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"pause", "quit", "quit on error", "request quit", "driver 2"}));
}

}  // namespace
