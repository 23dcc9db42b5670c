/*
 * Exercises the scene and the world objects attached to it, using the fixture's device, viewport
 * and kernel. SetUp makes a scene for each test, and the helpers put objects and airbases into the
 * same kernel world the scene reads. Results are read back where they end up: instances in the
 * render lists, lights and fog in the device state, refusals in the captured report texts. A
 * direct delete takes effect at once, whereas removal by mask posts messages to the launcher group
 * and leaves the objects standing. Several tests delete the scene or an object by hand to see that
 * the pointers held elsewhere are cleared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/mission_launcher.h"
#include "platform/base/clock.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/viewport.h"
#include "render/motion/motion_instance.h"
#include "render/scene/object_node_list.h"
#include "tests/render/scene/scene_fixture.h"

namespace d3d = platform::device3d;
using fixtures::FakeInstance;

namespace {

class Scene : public fixtures::SceneDevice {
protected:
    void SetUp() override { MakeScene(true); }

    // Copies a render list into a vector so that a test can compare contents and order in one
    // check. The result of RenderList is dereferenced unchecked, so pass a list number the scene
    // has, 1 to 4 in these tests.
    std::vector<CTransformNode*> Listed(uint32_t list) {
        std::vector<CTransformNode*> out;
        for (CTransformNode* n : *scene->RenderList(list)) out.push_back(n);
        return out;
    }
    // The new object enters the scene's worldObjects and the world's serial lookup by itself, so a
    // test may drop the pointer. The last argument is the message group it listens to, 0 here; the
    // message test builds its object with 0x10 instead.
    CWorldObject* Object(uint32_t flags, uint32_t model = 0) {
        return new CWorldObject(&k.world, &k.executeList, &k.postOffice, scene, flags, model, kListWorldObjects, 0);
    }
    // z points down, so a base at z = -20 lies 20 ft up. The taxi point is made from the id, (id,
    // 2 * id), so a result of (9, 18) shows that it came from base 9.
    AirbaseRecord* Base(int32_t id, int32_t approach, float x0, float x1, float y0, float y1, float z) {
        auto* r = new AirbaseRecord;
        r->baseId = id;
        r->hasApproach = approach;
        r->xMin = x0;
        r->xMax = x1;
        r->yMin = y0;
        r->yMax = y1;
        r->refPoint[2] = z;
        r->taxiPoint[0] = float(id);
        r->taxiPoint[1] = 2.0f * float(id);
        k.world.airbases.AddTail(r);
        return r;
    }
};

TEST_F(Scene, IsTheCurrentSceneUntilDeletedAndLinksItselfToTheViewport) {
    EXPECT_EQ(GetScene(), scene);
    EXPECT_EQ(viewportObject->Scene(), scene);
    EXPECT_EQ(scene->Type(), kTypeScene);
    // The sun starts white and straight down, on the viewport.
    ASSERT_NE(scene->light, nullptr);
    EXPECT_EQ(viewport->Lights().size(), 1u);
    EXPECT_EQ(scene->light->GetLight().dy, -1.0f);
    // Three places refer to the scene or its light: the current-scene pointer, the viewport's link
    // and the viewport's light list. Each has to be cleared by the delete, or it would point at
    // freed memory.
    delete scene;
    EXPECT_EQ(GetScene(), nullptr);
    EXPECT_EQ(viewportObject->Scene(), nullptr);
    EXPECT_TRUE(viewport->Lights().empty());
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(Scene, InstancesComeFromTheFirstModelOfAnIdAndGoToTheirList) {
    AddModel(5, "first");
    AddModel(5, "second");
    // No model has id 6, so the call gives null and leaves the four lists as they were.
    EXPECT_EQ(scene->AddInstance(6, kListWorldObjects), nullptr);
    for (uint32_t list = 1; list <= 4; ++list) EXPECT_TRUE(scene->RenderList(list)->Empty());

    FakeInstance* a = AddInstance(5, kListTargets);
    ASSERT_NE(a, nullptr);
    // Two models share id 5. The name carries the model's name in front, which shows that the one
    // added first was used.
    EXPECT_EQ(a->name, "first#0");
    EXPECT_EQ(Listed(kListTargets), std::vector<CTransformNode*>{a});

    // Another list number is refused by name; the instance is the caller's.
    FakeInstance* loose = AddInstance(5, 7);
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], "Unknown List.\r\n");
    // List 3 is left out because it still holds the instance added above.
    for (uint32_t list : {1u, 2u, 4u}) EXPECT_TRUE(scene->RenderList(list)->Empty());

    // Removal looks in the named list only and deletes only what it found.
    EXPECT_EQ(scene->RemoveInstance(a, kListWorldObjects), 0u);
    EXPECT_EQ(scene->RemoveInstance(a, 9), 0u);
    EXPECT_EQ(scene->RemoveInstance(loose, kListTargets), 0u);
    // This deletes the instance as well as unlinking it, so from here on the test looks at the
    // list and not at the pointer.
    EXPECT_NE(scene->RemoveInstance(a, kListTargets), 0u);
    EXPECT_TRUE(scene->renderList3.Empty());
    delete loose;
}

TEST_F(Scene, DeletingAllInstancesTakesModelsTexturesAndTheObjectsInstances) {
    AddModel(5, "m");
    CWorldObject* object = Object(1, 5);
    ASSERT_NE(object->instance, nullptr);
    AddInstance(5, kListSky);
    // Gives the model a material with a texture name, so that the deletion also meets a textured
    // model. The material now belongs to the model's list and is not deleted here.
    CMaterial* textured = new CMaterial;
    textured->SetTexture(nullptr, "Sea.bmp");
    scene->models.head->data->materials.AddTail(textured);
    scene->DeleteAllInstances();
    for (uint32_t list = 1; list <= 4; ++list) EXPECT_TRUE(scene->RenderList(list)->Empty());
    EXPECT_TRUE(scene->models.Empty());
    // The object has to lose its pointer together with the instance. Otherwise deleting the object
    // below would work on an instance that is already gone.
    EXPECT_EQ(object->instance, nullptr);
    // With the models gone, id 5 is as unknown as an id that was never added.
    EXPECT_EQ(scene->AddInstance(5, kListWorldObjects), nullptr);
    // The object still goes away cleanly.
    delete object;
    EXPECT_TRUE(scene->worldObjects.Empty());
}

TEST_F(Scene, WithoutTerrainTheHeightIsTheAltitudeOverFlatGround) {
    float height = 0;
    Vector3 normal;
    // The point is 7000 ft up (z = -7000), and the limits lie on either side of it. Without
    // terrain both give the same height, so the limit has no effect here.
    for (float limit : {6000.0f, 8000.0f}) {
        scene->GetTerrainHeight({1, 2, -7000}, height, normal, limit);
        EXPECT_EQ(height, 7000.0f);
        EXPECT_EQ(normal.x, 0.0f);
        EXPECT_EQ(normal.y, 0.0f);
        // With z pointing down, a normal of -1 points straight up from flat ground.
        EXPECT_EQ(normal.z, -1.0f);
    }
    // z = 3 is below zero altitude, yet without terrain the answer is still 1.
    EXPECT_EQ(scene->IsAboveTerrain({1, 2, 3}), 1u);
}

// Height is the point's altitude less that of the surface under it. At 100 ft up, the field at 20
// ft leaves 80 and the deck at 60 ft leaves 40; at 10 ft up, the field at 5 ft leaves 5.
TEST_F(Scene, TheAirbaseQueryFindsTheBaseUnderAPointAndTheDeckOverIt) {
    Base(7, 0, 0, 1000, 0, 500, -20);     // a field 20 ft up
    Base(9, 3, 600, 900, 100, 200, -60);  // a deck 60 ft up over its east end
    Base(11, 2, 2000, 3000, 0, 500, -5);  // a field with its own approach
    struct Case {
        Vector3 p;
        int32_t baseId, approach;
        float height;
        Vector3 taxi;
    } cases[] = {
        {{1000, 250, -100}, 0, 0, -1, {}},         // on an edge: outside
        {{100, 250, -100}, 7, 0, 80, {}},          // the field alone
        {{700, 150, -100}, 7, 3, 40, {9, 18, 0}},  // the field's id with the deck's approach
        {{2500, 250, -10}, 11, 0, 5, {}},          // its own approach: only the id and height
    };
    for (const Case& c : cases) {
        // The starting values differ from the expected ids, approaches and taxi points, so a
        // result the query failed to write would show. Height differs: outside all bases the
        // expected value is the starting -1, while the id and approach become 0.
        int32_t baseId = -5, approach = -5;
        float height = -1;
        Vector3 taxi{7, 7, 7};
        scene->FindAirbaseAt(c.p, baseId, approach, height, taxi);
        EXPECT_EQ(baseId, c.baseId) << c.p.x;
        EXPECT_EQ(approach, c.approach) << c.p.x;
        EXPECT_EQ(height, c.height) << c.p.x;
        EXPECT_EQ(taxi.x, c.taxi.x) << c.p.x;
        EXPECT_EQ(taxi.y, c.taxi.y) << c.p.x;
    }
}

TEST_F(Scene, MaskQueriesListMatchingObjectsInOrderAndOnlyPostTheirDeletion) {
    CWorldObject* plane = Object(1);
    CWorldObject* boat = Object(512);
    CWorldObject* target = Object(4);
    // An object matches when it shares a bit with the mask. A mask of 0 shares none, and no object
    // here has bit 2, so both give an empty list, which is null.
    EXPECT_EQ(scene->CollectObjectsByMask(0), nullptr);
    EXPECT_EQ(scene->CollectObjectsByMask(2), nullptr);
    // 512 | 1 picks the boat and the plane and passes over the target with flag 4. The order is
    // that of creation, not that of the bits in the mask.
    ObjectNode* list = scene->CollectObjectsByMask(512 | 1);
    std::vector<CWorldObject*> found;
    for (ObjectNode* n = list; n; n = n->next) found.push_back(n->object);
    EXPECT_EQ(found, (std::vector<CWorldObject*>{plane, boat}));
    ASSERT_EQ(AppendPtrNode(&list, target), 1);
    // The list held two nodes, so the appended target is the third.
    EXPECT_EQ(list->next->next->object, target);
    // Frees the nodes and sets the list pointer to null. The objects stay alive and are used again
    // below.
    FreePtrNodeList(&list);
    EXPECT_EQ(list, nullptr);

    // Stands in the launcher's group and records what arrives there without acting on it. That is
    // why the objects still exist after the removal.
    RecordingProcess launcher(k, kTypeWorldObject, "launcher", nullptr, kGroupLauncher);
    scene->RemoveObjectsByMask(4 | 1);
    const std::vector<PostedMessage> posted = launcher.Drain();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, kLauncherDelete);
    EXPECT_EQ(WordPtr<CProcess>(posted[0].p3), plane);
    EXPECT_EQ(WordPtr<CProcess>(posted[1].p3), target);
    // Removal by mask has only queued the requests: the plane is still first in the scene's list
    // and the target can still be found by its serial number.
    EXPECT_EQ(scene->worldObjects.head->data, plane);
    EXPECT_EQ(k.world.FindObjectBySerial(target->serial), target);
}

TEST_F(Scene, RunMovesCameraOneOnlyInTheFlightViewAndOnlyWithAnOwner) {
    CWorldObject* owner = Object(512);
    // View kind 1 puts the eye at the owner, so once the camera moves its x becomes the owner's
    // 100.
    owner->viewKind = 1;
    owner->position = {100, 200, -300};
    ASSERT_EQ(scene->Run(), 1);  // no owner: nothing moves
    EXPECT_EQ(scene->camera1->eye.x, -600000.0f);
    scene->camera1->owner = owner;
    // An owner is set now, but with the 3D view off Run neither moves camera one nor hands its
    // owner to camera two.
    k.world.view3DOn = 0;
    EXPECT_EQ(scene->Run(), 1);
    EXPECT_EQ(scene->camera1->eye.x, -600000.0f);
    EXPECT_EQ(scene->camera2->owner, nullptr);
    k.world.view3DOn = 1;
    EXPECT_EQ(scene->Run(), 1);
    EXPECT_EQ(scene->camera1->eye.x, 100.0f);
    // Run passes the owner on to camera two but leaves its eye at the starting place, so the two
    // cameras share an owner and not a position.
    EXPECT_EQ(scene->camera2->owner, owner);
    EXPECT_EQ(scene->camera2->eye.x, -600000.0f);
    // An owner that goes away is forgotten by both cameras.
    delete owner;
    EXPECT_EQ(scene->camera1->owner, nullptr);
    EXPECT_EQ(scene->camera2->owner, nullptr);
    EXPECT_EQ(scene->Run(), 1);
}

TEST_F(Scene, TheSunAndAmbientLightsKeepTheirColourBytes) {
    // These bytes are global and outlive a test, so they are cleared before the first check.
    SunColorBytes = {};
    ASSERT_EQ(scene->SetSunLight(1, 2, 3, 200, 100, 50), 1);
    // The world's (x, y, z) becomes the device's (y, -z, x), so (1, 2, 3) gives (2, -3, 1). The
    // world's down is the device's negative y.
    EXPECT_EQ(scene->lightDirection.x, 2.0f);
    EXPECT_EQ(scene->lightDirection.y, -3.0f);
    EXPECT_EQ(scene->lightDirection.z, 1.0f);
    const d3d::LightDesc& desc = scene->light->GetLight();
    EXPECT_FLOAT_EQ(desc.color.r, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(desc.color.b, 50.0f / 255.0f);
    EXPECT_EQ(desc.color.a, 1.0f);
    EXPECT_EQ(SunColorBytes.red, 200);
    EXPECT_EQ(SunColorBytes.blue, 50);

    // Released with the device and made again with the colour and direction kept; the bytes
    // of the last colour set stay.
    scene->DeleteSunLight();
    EXPECT_EQ(scene->light, nullptr);
    EXPECT_TRUE(viewport->Lights().empty());
    // Without a light the call returns 0 and reports nothing, and the colour bytes keep the 200
    // set before.
    EXPECT_EQ(scene->SetSunLight(0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(SunColorBytes.red, 200);
    ASSERT_EQ(scene->CreateSunLight(), 1);
    EXPECT_EQ(viewport->Lights().size(), 1u);
    // dy = -1 agrees with the (0, 0, 1) of the refused call and not with the -3 of the first one.
    EXPECT_EQ(scene->light->GetLight().dy, -1.0f);
    EXPECT_EQ(SunColorBytes.red, 200);

    // Values outside a byte are brought to its nearest end: 300 becomes 255 and -4 becomes 0.
    ASSERT_EQ(scene->SetAmbientLight(300, -4, 17), 1);
    EXPECT_EQ(AmbientColorBytes.red, 255);
    EXPECT_EQ(AmbientColorBytes.green, 0);
    EXPECT_EQ(AmbientColorBytes.blue, 17);
    uint32_t ambient = 0;
    device->GetLightState(d3d::LightState::Ambient, &ambient);
    // Compares the three colour bytes and masks off the top one: 255, 0 and 17 pack to 0xFF0011.
    EXPECT_EQ(ambient & 0xFFFFFFu, 0xFF0011u);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(Scene, FogFollowsTheWorldAndStaysOffOnARampDriver) {
    k.world.fogStart = 1000;
    k.world.fogEnd = 2000;
    k.world.fogColor = 0x123456;
    k.world.fogOn = 1;
    ASSERT_EQ(scene->SetFogColor(), 1);
    ASSERT_EQ(scene->SetFog(), 1);
    uint32_t v = 0;
    device->GetRenderState(d3d::RenderState::FogColor, &v);
    EXPECT_EQ(v, 0x123456u);
    device->GetRenderState(d3d::RenderState::FogEnable, &v);
    EXPECT_EQ(v, 1u);
    device->GetLightState(d3d::LightState::FogMode, &v);
    EXPECT_EQ(v, d3d::kFogLinear);
    device->GetLightState(d3d::LightState::FogEnd, &v);
    // Light states are 32-bit words, so the distance is stored as the bits of a float and has to
    // be converted back before comparing.
    EXPECT_EQ(d3d::BitsFloat(v), 2000.0f);
    // The software transform keeps its own copy of the range, which has to agree with what the
    // device was given.
    EXPECT_EQ(TransformPipeline().fogStart, 1000.0f);
    EXPECT_EQ(TransformPipeline().fogEnd, 2000.0f);

    // An empty range is taken as it stands (the world's start values are both 0).
    k.world.fogEnd = 1000;
    ASSERT_EQ(scene->SetFog(), 1);
    EXPECT_EQ(TransformPipeline().fogEnd, 1000.0f);

    // fogOn is still 1, but the ramp driver overrides it. SetFog counts this as success and
    // switches off both the render state and the fog mode.
    k.world.rampDriver = 1;
    ASSERT_EQ(scene->SetFog(), 1);
    device->GetRenderState(d3d::RenderState::FogEnable, &v);
    EXPECT_EQ(v, 0u);
    device->GetLightState(d3d::LightState::FogMode, &v);
    EXPECT_EQ(v, d3d::kFogNone);
}

TEST_F(Scene, TheBackgroundColourIsTheViewportsClearColour) {
    // 0x1FF is more than a byte holds and ends up as full red, 1.0. Blue is 51 / 255 = 0.2, and
    // the same colour goes to diffuse, ambient and specular.
    ASSERT_EQ(scene->SetBackgroundColor(0x1FF, 0, 51), 1);
    const d3d::MaterialDesc& desc = viewportObject->Background()->GetMaterial();
    EXPECT_EQ(desc.diffuse.r, 1.0f);
    EXPECT_EQ(desc.diffuse.g, 0.0f);
    EXPECT_FLOAT_EQ(desc.diffuse.b, 0.2f);
    EXPECT_EQ(desc.diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(desc.ambient.b, 0.2f);
    EXPECT_FLOAT_EQ(desc.specular.b, 0.2f);
}

TEST_F(Scene, WithoutADeviceTheSettersSayWhatTheyCouldNotSet) {
    // The scene was made with a device and loses it here. Each setter must then return 0 and add
    // one report, in the order of the calls.
    app.appDevice = nullptr;
    EXPECT_EQ(scene->SetAmbientLight(1, 2, 3), 0);
    EXPECT_EQ(scene->SetFogColor(), 0);
    EXPECT_EQ(scene->SetFog(), 0);
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{"Could not set the ambient light level.\r\n", "Could not set the FOG color\r\n",
                                        "Could not set D3DRENDERSTATE_FOGENABLE\r\n"}));
}

// World objects.

TEST_F(Scene, WorldObjectsTakeSerialNumbersInOrderAndAreFoundByThem) {
    CWorldObject* a = Object(1);
    CWorldObject* b = Object(1);
    CWorldObject* c = Object(1);
    EXPECT_EQ(b->serial, a->serial + 1);
    EXPECT_EQ(c->serial, a->serial + 2);
    EXPECT_EQ(k.world.FindObjectBySerial(b->serial), b);
    // Read before the delete, because b cannot be used afterwards.
    const uint32_t gone = b->serial;
    delete b;
    EXPECT_EQ(k.world.FindObjectBySerial(gone), nullptr);
    EXPECT_EQ(k.world.FindObjectBySerial(c->serial), c);
    // A deleted object's number is not handed out again: three were taken, so the next is a + 3
    // even though b is gone.
    EXPECT_EQ(Object(1)->serial, a->serial + 3);
}

TEST_F(Scene, AWorldObjectHoldsOneInstanceOfItsModelOrNone) {
    AddModel(5, "m");
    // No model has id 6. The object is still made and listed by the scene, with no instance and a
    // zero radius.
    CWorldObject* without = Object(16, 6);
    EXPECT_EQ(without->instance, nullptr);
    EXPECT_EQ(without->hasInstance1, 0u);
    EXPECT_EQ(without->radiusWords[0], 0);
    EXPECT_EQ(without->scene, scene);
    EXPECT_EQ(scene->worldObjects.head->data, without);

    // Built directly because the Object helper always names the world-object list, and this
    // instance should go to the targets.
    CWorldObject* with = new CWorldObject(&k.world, &k.executeList, &k.postOffice, scene, 1, 5, kListTargets, 0);
    ASSERT_NE(with->instance, nullptr);
    EXPECT_EQ(with->hasInstance1, 1u);
    EXPECT_EQ(with->hasInstance2, 1u);
    EXPECT_EQ(Listed(kListTargets), std::vector<CTransformNode*>{with->instance});
    EXPECT_EQ(with->forward.x, 1.0f);
    EXPECT_EQ(with->heading, 0.0f);
    EXPECT_EQ(with->lastHitId, -1);
    EXPECT_EQ(with->netPositionA.x, -1000000.0);
    EXPECT_EQ(with->netPositionB.z, -20000.0f);
    const float start[3] = {0, 0, 0}, end[3] = {1, 1, 1};
    EXPECT_EQ(with->CheckHit(end, 10, 0, start, 5, nullptr), 0);
    // One call sets both view distances.
    with->WorldObjectSetTwo(90);
    EXPECT_EQ(with->viewDistance, 90.0f);
    EXPECT_EQ(with->viewDistance2, 90.0f);

    delete with;
    EXPECT_TRUE(scene->renderList3.Empty());
    delete without;
    EXPECT_TRUE(scene->worldObjects.Empty());
}

TEST_F(Scene, AWorldObjectWithoutARunOfItsOwnDropsItsMessages) {
    CWorldObject* object = new CWorldObject(&k.world, &k.executeList, &k.postOffice, scene, 1, 0, 1, 0x10);
    // The object was made with group 0x10, so both messages land in its queue. The base Run
    // empties the queue without handling them.
    k.postOffice.Deliver(0x10, 3, 1, 2, 3);
    k.postOffice.Deliver(0x10, 4, 1, 2, 3);
    EXPECT_EQ(object->QueuedMessages(), 2u);
    EXPECT_EQ(object->Run(), 1);
    EXPECT_EQ(object->QueuedMessages(), 0u);
}

TEST_F(Scene, ObjectsOutlivingTheSceneAreDetachedAndLeaveNothingBehind) {
    AddModel(5, "m");
    CWorldObject* object = Object(1, 5);
    ASSERT_NE(object->instance, nullptr);
    delete scene;
    // Deleting the scene clears the object's links to the scene and to the instance, so the later
    // delete of the object has neither left to use.
    EXPECT_EQ(object->scene, nullptr);
    EXPECT_EQ(object->instance, nullptr);
    delete object;
}

TEST_F(Scene, AWorldObjectRunsItsPartMotionsAndPostsTheirEndOnce) {
    // The sample aircraft of the data tree: motion 1 lowers its gear.
    ASSERT_NE(scene->LoadModel("Models\\VorurOdod Beginner", 0), nullptr);
    CWorldObject* plane = Object(1, 0);
    // The model was loaded under id 0, so Object(1, 0) finds it and gets an instance with part
    // motions.
    auto* instance = dynamic_cast<CMotionInstance*>(plane->instance);
    ASSERT_NE(instance, nullptr);
    RecordingProcess listener(k, kTypeWorldObject, "listener", nullptr, kGroupPartMotion);
    // Makes a new message for each call because StartPartMotion takes it over. The plane is cast
    // to CProcess before it is packed, to match the WordPtr<CProcess> that unpacks it.
    auto message = [plane] {
        return std::make_unique<PostedMessage>(
            PostedMessage{kGroupPartMotion, 1, 0, 0, PtrWord(static_cast<CProcess*>(plane))});
    };
    platform::SetManualClock(1000);
    ASSERT_EQ(plane->StartPartMotion(instance, 1, message(), 0, 0, 0), 1);
    const size_t started = plane->partMotions.Count();
    // The motion is already running, so a second start is refused and adds nothing to the running
    // motions.
    EXPECT_EQ(plane->StartPartMotion(instance, 1, message(), 0, 0, 0), 0);
    EXPECT_EQ(plane->partMotions.Count(), started);
    EXPECT_EQ(plane->StartPartMotion(instance, 77, message(), 0, 0, 0), 0);
    // At most 200 steps of 50 clock units, 10000 in all. A motion that does not end fails the
    // check below and does not hang the test.
    for (int frame = 0; frame < 200 && !plane->partMotions.Empty(); ++frame) {
        platform::AdvanceManualClock(50);
        plane->StepPartMotions();
    }
    EXPECT_TRUE(plane->partMotions.Empty());
    std::vector<PostedMessage> posted = listener.Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 1u);
    EXPECT_EQ(WordPtr<CProcess>(posted[0].p3), plane);

    // An object deleted while its motion runs posts nothing.
    ASSERT_EQ(plane->StartPartMotion(instance, 1, message(), 0, 0, 0), 1);
    delete plane;
    // The manual clock is shared by the whole program, so it is given back for the tests that
    // follow.
    platform::UseRealClock();
    EXPECT_TRUE(listener.Drain().empty());
}

}  // namespace
