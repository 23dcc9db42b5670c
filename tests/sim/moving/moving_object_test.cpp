// The moving-object base: the groups it always reads, the shadow rule, the error flag of an
// object without an instance, what its deletion takes with it, and references to world objects
// that may go away.
#include "sim/moving/moving_object.h"

#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "sim/control/control.h"
#include "sim/moving/force.h"
#include "sim/moving/world_object_ref.h"
#include "tests/sim/scene_fixture.h"

namespace {

// The destructor raises a counter that belongs to the test, so the counter must outlive the
// object. Counting, rather than setting a flag, also tells a double deletion from a single one.
struct CountingPilot : CControl {
    CountingPilot(CMovingObject* vehicle, int* deleted) : CControl(vehicle), deletions(deleted) {}
    ~CountingPilot() override { ++*deletions; }
    void Update() override {}
    int* deletions;
};

struct CountingForce : CForce {
    CountingForce(CMovingObject* vehicle, int* deleted) : CForce(vehicle), deletions(deleted) {}
    ~CountingForce() override { ++*deletions; }
    void ApplyForces() override {}
    int* deletions;
};

struct MovingObject : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        // Type 24 gets no model here, so Make(24) gives an object without an instance of its own.
        for (uint32_t id : {25u, 26u, 105u, 106u}) AddModel(id);
    }
    CMovingObject* Make(uint32_t visualType, uint32_t mask = 0) {
        return new CMovingObject(&k.world, &k.executeList, &k.postOffice, scene, 512, visualType, 3, mask);
    }
};

TEST_F(MovingObject, TypesUpToTwentyFiveAndTheType106CastAShadowInTheFirstList) {
    struct Case {
        uint32_t type;
        bool shadow;
    };
    // The cases sit on both sides of each limit: 25 is the last type of the low range and 26 the
    // first beyond it, while 105 and 106 show that the higher exception does not begin one type
    // early.
    for (const Case& c : {Case{25, true}, Case{106, true}, Case{26, false}, Case{105, false}}) {
        SCOPED_TRACE(c.type);
        CMovingObject* object = Make(c.type);
        EXPECT_EQ(object->shadowInstance != nullptr, c.shadow);
        // Without a shadow the pointer is null, and Listed(nullptr) is false as long as the list
        // holds no null node, so one comparison serves both kinds of case.
        EXPECT_EQ(Listed(object->shadowInstance), c.shadow);
        EXPECT_TRUE(Listed(object->instance));
        EXPECT_EQ(object->renderList, kListWorldObjects);
        EXPECT_FALSE(object->ErrorFlag());
        EXPECT_EQ(object->shadowVariant, -1);
        EXPECT_EQ(object->objectId, -1);
        EXPECT_EQ(object->invulnerable, 0);
        EXPECT_EQ(object->scoreValue, 0);
        EXPECT_EQ(object->control, nullptr);
        EXPECT_EQ(object->force, nullptr);
        delete object;
    }
    // Each object was deleted inside the loop, so an entry left here would be an instance or a
    // shadow that its destructor failed to take out of the list.
    EXPECT_TRUE(scene->renderList1.Empty());
}

TEST_F(MovingObject, WithoutAnInstanceTheErrorFlagIsSet) {
    CMovingObject* object = Make(24);
    EXPECT_EQ(object->instance, nullptr);
    EXPECT_EQ(object->motionInstance, nullptr);
    EXPECT_TRUE(object->ErrorFlag());
    // The shadow does not depend on the object's own model.
    EXPECT_NE(object->shadowInstance, nullptr);
}

// Both messages come back in the order they were delivered, although the mask passed in does not
// name the moving-objects group.
TEST_F(MovingObject, ReadsTheMovingObjectsGroupWhateverItsMask) {
    CMovingObject* object = Make(26, 0x10);
    k.postOffice.Deliver(kGroupMovingObjects, 5, 0, 0, 0);
    k.postOffice.Deliver(kGroupAircraft, 6, 0, 0, 0);
    PostedMessage m;
    object->GetMessage(m);
    EXPECT_EQ(m.id, 5u);
    object->GetMessage(m);
    EXPECT_EQ(m.id, 6u);
    // With the queue already drained, ReadMessages still returns 1.
    EXPECT_EQ(object->ReadMessages(), 1);
}

// The object owns its control and force, so both must come from new and must not be deleted by
// whoever attached them.
TEST_F(MovingObject, DeletionTakesThePilotTheForceAndTheShadow) {
    int pilots = 0, forces = 0;
    CMovingObject* object = Make(25);
    object->control = new CountingPilot(object, &pilots);
    object->force = new CountingForce(object, &forces);
    delete object;
    EXPECT_EQ(pilots, 1);
    EXPECT_EQ(forces, 1);
    EXPECT_TRUE(scene->renderList1.Empty());
}

TEST_F(MovingObject, ObjectsOutlivingTheirInstancesOrTheSceneLeaveThemAlone) {
    CMovingObject* cleared = Make(25);
    // The scene frees the instances while `cleared` still lives, so the object's destructor must
    // not free them a second time. The models are then added again for the next object.
    scene->DeleteAllInstances();
    delete cleared;
    AddModel(25);
    AddModel(105);
    CMovingObject* orphan = Make(25);
    // From here the fixture's `scene` pointer dangles. That is harmless to TearDown, which goes
    // through the world alone, and the orphan's own scene pointer must have become null before its
    // destructor runs.
    delete scene;
    EXPECT_EQ(orphan->scene, nullptr);
    delete orphan;
}

TEST_F(MovingObject, TheViewWordHoldsTheModeLowAndTheFamilyHigh) {
    CMovingObject* object = Make(26);
    // The word splits at bit 8: 0x121 is 1 * 0x100 + 0x21, so the kind is 1 and the mode 0x21.
    object->SetViewWordA(0x121);
    EXPECT_EQ(object->viewMode, 0x21);
    EXPECT_EQ(object->viewKind, 1);
    EXPECT_EQ(object->ViewWordA(), 0x121);
}

TEST_F(MovingObject, AReferenceResolvesWhileItsObjectLivesAndToNullOnceItIsGone) {
    CMovingObject* object = Make(26);
    WorldObjectRef ref(object);
    EXPECT_EQ(ref.Resolve(k.world), object);
    delete object;
    EXPECT_EQ(ref.Resolve(k.world), nullptr);
    // A later object at whatever address is not the one referred to.
    CMovingObject* next = Make(26);
    // The allocator may hand the new object the freed address, so a reference that compared
    // addresses alone would wrongly resolve to it.
    EXPECT_EQ(ref.Resolve(k.world), nullptr);
    EXPECT_EQ(WorldObjectRef(next).Resolve(k.world), next);
    EXPECT_TRUE(WorldObjectRef().Empty());
    EXPECT_EQ(WorldObjectRef().Resolve(k.world), nullptr);
}

}  // namespace
