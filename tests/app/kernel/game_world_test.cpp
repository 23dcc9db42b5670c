/*
 * Checks how the world finds, initialises and tears down the processes registered with it. A
 * process registers itself through the CProcess constructor, so the tests create most of them with
 * a bare new and leave deletion to DeleteAllObjects, called directly or by the Kernel destructor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel_fixture.h"

namespace {

TEST(GameWorld, FindAndCollectByTypeInCreationOrder) {
    Kernel k;
    EXPECT_EQ(k.world.FindObjectByType(kTypeWorldObject), nullptr);
    auto* a = new RecordingProcess(k, kTypeWorldObject, "a", nullptr);
    new RecordingProcess(k, kTypeMenu, "menu", nullptr);
    auto* b = new RecordingProcess(k, kTypeWorldObject, "b", nullptr);
    EXPECT_EQ(k.world.FindObjectByType(kTypeWorldObject), a);
    PtrList<CProcess> found;
    k.world.CollectObjectsByType(found, kTypeWorldObject);
    std::vector<CProcess*> got;
    for (CProcess* p : found) got.push_back(p);
    EXPECT_EQ(got, (std::vector<CProcess*>{a, b}));
}

TEST(GameWorld, InitDeviceObjectsStopsAtFirstFailure) {
    Kernel k;
    std::vector<std::string> journal;
    for (int i = 1; i <= 5; ++i) {
        auto* p = new RecordingProcess(k, kTypeWorldObject, std::to_string(i), &journal);
        // Process 2 of 5 fails, so the journal has to end with "2.Init"; an entry for 3, 4 or 5
        // would mean that the walk went on after a 0.
        p->fail = (i == 2);
    }
    EXPECT_EQ(k.world.InitDeviceObjects(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Init", "2.Init"}));
}

// Records the order in which processes are destroyed.
struct DyingProcess : CProcess {
    DyingProcess(Kernel& k, int32_t type, std::vector<int32_t>& log)
        : CProcess(&k.world, &k.executeList, &k.postOffice, type, 0, 0x2), log_(log) {}
    ~DyingProcess() override { log_.push_back(Type()); }
    std::vector<int32_t>& log_;
};

TEST(GameWorld, DeleteAllKeepsSceneBltViewportSoundForLast) {
    // Declared outside the block because ~DyingProcess writes to it while the kernel is being
    // emptied.
    std::vector<int32_t> log;
    {
        Kernel k;
        // Sound and viewport are created first on purpose, so plain creation order cannot give the
        // expected result: the world object and the menu go first, then scene, blt, viewport and
        // sound.
        for (int32_t type :
             {kTypeSoundManager, kTypeViewport, kTypeWorldObject, kTypeBltManager, kTypeScene, kTypeMenu})
            new DyingProcess(k, type, log);
        k.world.DeleteAllObjects();
        EXPECT_TRUE(k.world.objectList.Empty());
        EXPECT_EQ(k.postOffice.DetachProcess(nullptr), 0);
    }
    EXPECT_EQ(log, (std::vector<int32_t>{kTypeWorldObject, kTypeMenu, kTypeScene, kTypeBltManager, kTypeViewport,
                                         kTypeSoundManager}));
}

}  // namespace
