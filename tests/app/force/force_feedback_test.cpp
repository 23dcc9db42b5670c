/*
 * Tests starting and stopping force feedback on a fake stick that records device calls in a
 * journal. The fixture writes a set of effect files below a temporary data root and gives the
 * world a window and a post office. StartForceFeedback then opens the stick through the factory it
 * is handed, uploads the effects and creates the process that plays them. The tests compare the
 * journal, the captured reports and the world's pointers, for a complete start and for starts with
 * no stick, missing files or a refused upload.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/force/force_feedback.h"
#include "app/force/stick_effect_object.h"
#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "platform/video/window.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/recording_haptic.h"

namespace {

using Journal = std::vector<RecordingHapticDriver::Call>;

const char* const kEffectFiles[] = {"50MjGun.FRC",     "100MjGun.FRC",   "Cannon.FRC",      "Impact.FRC",
                                    "StickShaker.FRC", "StickForce.FRC", "SwitchClick.FRC", "Touchdown.FRC"};

// A system whose one stick records into the journal; `present` false means no stick.
class FakeSystem : public platform::HapticSystem {
public:
    FakeSystem(Journal* journal, RecordingHapticDriver** driver, bool present, std::set<int> refuse = {})
        : journal_(journal), driver_(driver), present_(present), refuse_(std::move(refuse)) {}
    uint32_t OpenFirstStick(std::unique_ptr<platform::HapticDevice>& out) override {
        if (!present_) return platform::kHapticNoDevice;
        // Must run before the next line, which dereferences the driver pointer that this call
        // fills in.
        out = MakeRecordingDevice(journal_, driver_);
        (*driver_)->refuse = refuse_;
        return platform::kHapticOk;
    }

private:
    Journal* journal_;
    RecordingHapticDriver** driver_;
    bool present_;
    std::set<int> refuse_;
};

class ForceFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(::testing::TempDir()) / "ff_data";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "StickEffects");
        // The magnitude marks the file it came from: Touchdown.FRC has 13 characters and gets
        // 1013.
        for (const char* name : kEffectFiles) WriteEffect(name, 1000 + static_cast<int>(std::strlen(name)));
        // Kept for TearDown, because the settings are shared by the whole process and later tests
        // need the old root.
        savedRoot_ = platform::Settings::Get().Value(platform::kSettingDataRoot);
        platform::Settings::Get().Set(platform::kSettingDataRoot, root_.string());
        k.world.postOffice = &k.postOffice;
        k.world.mainWindow = &window;
    }
    void TearDown() override {
        platform::Settings::Get().Set(platform::kSettingDataRoot, savedRoot_);
        std::filesystem::remove_all(root_);
    }
    void WriteEffect(const char* name, int magnitude) {
        std::ofstream(root_ / "StickEffects" / name)
            << "VZFRC 1\nwave constant\nmagnitude " << magnitude << "\nduration 100000\n";
    }
    HapticSystemFactory Factory(bool present = true) {
        return [this, present](std::unique_ptr<platform::HapticSystem>& out) {
            // A new system is made per start, but they share one journal, so calls from successive
            // starts add up in it.
            out = std::make_unique<FakeSystem>(&journal, &driver, present);
            return platform::kHapticOk;
        };
    }
    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        // Calls with a negative id concern the stick as a whole and are listed by name alone, such
        // as "acquire".
        for (const auto& c : journal) ops.push_back(c.op + (c.id >= 0 ? " " + std::to_string(c.id) : ""));
        return ops;
    }

    // The journal outlives the kernel, whose tear-down still talks to the stick.
    Journal journal;
    RecordingHapticDriver* driver = nullptr;
    // The stick opens on the world's window, which is never shown.
    platform::Window window;
    Kernel k;
    std::filesystem::path root_;
    std::string savedRoot_;
};

TEST_F(ForceFeedback, NoStickDropsTheObjectSilently) {
    MessageReportCapture capture;
    EXPECT_EQ(StartForceFeedback(&k.world, &k.executeList, &k.postOffice, Factory(false)), nullptr);
    EXPECT_EQ(k.world.forceFeedback, nullptr);
    EXPECT_EQ(k.world.FindObjectByType(kTypeStickEffects), nullptr);
    EXPECT_TRUE(capture.Texts().empty());
}

TEST_F(ForceFeedback, HeadlessSdlFindsNoStickAndAMissingWindowIsRefused) {
    MessageReportCapture capture;
    // Called without a factory, so the default system is used and the result depends on the
    // machine having no stick.
    EXPECT_EQ(StartForceFeedback(&k.world, &k.executeList, &k.postOffice), nullptr);
    EXPECT_EQ(k.world.forceFeedback, nullptr);

    std::unique_ptr<platform::HapticSystem> system;
    std::unique_ptr<platform::HapticDevice> device;
    EXPECT_EQ(FFOpenStick(nullptr, Factory(), &system, &device, 9), platform::kHapticInvalidArgument);
    // &k serves merely as a non-null first argument, so that the null system pointer is what gets
    // refused.
    EXPECT_EQ(FFOpenStick(&k, Factory(), nullptr, &device, 9), platform::kHapticInvalidArgument);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(capture.Texts().empty());
}

TEST_F(ForceFeedback, CreatesTheTwelveEffectsInOrderAndTheProcess) {
    MessageReportCapture capture;
    CStickEffectObject* process = StartForceFeedback(&k.world, &k.executeList, &k.postOffice, Factory());
    ASSERT_NE(process, nullptr);
    ASSERT_NE(k.world.forceFeedback, nullptr);
    EXPECT_EQ(k.world.FindObjectByType(kTypeStickEffects), process);
    EXPECT_TRUE(capture.Texts().empty());

    std::vector<platform::HapticEffectParams> params;
    for (const auto& c : journal)
        if (c.op == "upload") params.push_back(c.params);
    ASSERT_EQ(params.size(), 12u);
    // Both calls have to come before the first upload.
    EXPECT_EQ(Ops()[0], "autocenter-off");
    EXPECT_EQ(Ops()[1], "acquire");
    // File effects carry the magnitude their file was written with: 1000 + the name's length.
    const int fileOrder[] = {0, -1, 2, 3, 4, 5, -1, -1, -1, 6, 7, 8};
    const char* const names[] = {"50MjGun.FRC",   "",           "StickShaker.FRC", "Impact.FRC",
                                 "100MjGun.FRC",  "Cannon.FRC", "Touchdown.FRC",   "SwitchClick.FRC",
                                 "StickForce.FRC"};
    // Walks the uploads in creation order. fileOrder gives the index into names, or -1 for an
    // effect whose parameters do not come from a file. Upload 9, for example, maps to names[6],
    // Touchdown.FRC, and must have magnitude 1013.
    for (int i = 0; i < 12; ++i) {
        if (fileOrder[i] < 0) continue;
        EXPECT_EQ(params[i].magnitude, 1000 + static_cast<int>(std::strlen(names[fileOrder[i]]))) << i;
    }
    EXPECT_EQ(params[1].wave, platform::HapticWave::Constant);
    EXPECT_EQ(params[1].durationUs, 1000000u);
    // Times are in microseconds. Effect 6 runs through ten periods, effect 8 through one, and
    // effect 7 stops after 50000 of 1000000, so just the first twentieth of its sawtooth is felt.
    struct Periodic {
        int index;
        platform::HapticWave wave;
        uint32_t duration, period;
        int32_t magnitude;
    } periodic[] = {{6, platform::HapticWave::SawtoothUp, 1000000, 100000, 2500},
                    {7, platform::HapticWave::SawtoothDown, 50000, 1000000, 6000},
                    {8, platform::HapticWave::Sine, 50000, 50000, 2500}};
    for (const Periodic& p : periodic) {
        EXPECT_EQ(params[p.index].wave, p.wave) << p.index;
        EXPECT_EQ(params[p.index].durationUs, p.duration) << p.index;
        EXPECT_EQ(params[p.index].periodUs, p.period) << p.index;
        EXPECT_EQ(params[p.index].magnitude, p.magnitude) << p.index;
        EXPECT_EQ(params[p.index].direction, 4500u) << p.index;
        EXPECT_EQ(params[p.index].offset, 0) << p.index;
        EXPECT_EQ(params[p.index].triggerButton, -1) << p.index;
    }
}

TEST_F(ForceFeedback, MissingFilesAreReportedTwiceAndOnlyTheStickForceDropsTheStick) {
    std::filesystem::remove(root_ / "StickEffects" / "Cannon.FRC");
    {
        MessageReportCapture capture;
        ASSERT_NE(StartForceFeedback(&k.world, &k.executeList, &k.postOffice, Factory()), nullptr);
        EXPECT_EQ(capture.Texts(), std::vector<std::string>(2, "SWFF_Hosat::Error creating a VFX Effect\r\n"));
        EXPECT_EQ(k.world.forceFeedback->cannonEffect, nullptr);
        EXPECT_NE(k.world.forceFeedback->impactEffect, nullptr);
    }
    // Clears the first start away so that the second finds no force feedback object. The process
    // goes before the object whose effects it plays, and the pointer is reset because deleting the
    // object leaves it dangling.
    k.world.DeleteAllObjects();
    delete k.world.forceFeedback;
    k.world.forceFeedback = nullptr;

    std::filesystem::remove(root_ / "StickEffects" / "StickForce.FRC");
    MessageReportCapture capture;
    EXPECT_EQ(StartForceFeedback(&k.world, &k.executeList, &k.postOffice, Factory()), nullptr);
    EXPECT_EQ(k.world.forceFeedback, nullptr);
    // Cannon.FRC is still missing, so it gives two reports again, StickForce.FRC gives two more,
    // and the failed initialization adds the last.
    ASSERT_EQ(capture.Texts().size(), 5u);
    EXPECT_EQ(capture.Texts().back(), "Failed Initialization of Force Feedback object!\r\n");
}

TEST_F(ForceFeedback, RomEffectGetsASecondAttemptAndShutdownDestroysEveryEffect) {
    MessageReportCapture capture;
    CForceFeedbackObject object;
    object.world = &k.world;
    object.systemFactory = [this](std::unique_ptr<platform::HapticSystem>& out) {
        // Refuses the second upload, which is the ROM effect's first attempt. The retry is a new
        // upload and goes through, so there is one report and still a usable effect.
        out = std::make_unique<FakeSystem>(&journal, &driver, true, std::set<int>{2});
        return platform::kHapticOk;
    };
    EXPECT_EQ(InitForceFeedback(&object), 0u);
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"SWFF_Hosat::Error creating ROM Effect\r\n"});
    EXPECT_NE(object.romEffect, nullptr);
    EXPECT_EQ(ShutdownForceFeedback(&object), 0);
    EXPECT_EQ(object.device, nullptr);
    EXPECT_EQ(object.directInput, nullptr);
    EXPECT_EQ(object.gun1Effect, nullptr);
    int erased = 0;
    for (const auto& c : journal) erased += c.op == "erase";
    // The refused upload left nothing on the device, so twelve erases match the twelve effects
    // that exist.
    EXPECT_EQ(erased, 12);
    ReleaseForceFeedback(&object);
}

}  // namespace
