/*
 * Runs CMaterial against a real device and checks what it leaves behind: the fields read from a
 * record, the texture object it shares, the states and pixels a batch gives, and its pending
 * batches. Most drawing tests take the same path: set options in the shared app state, wrap a
 * material in a ScreenQuad, Draw it inside a scene, then read the device back through State or
 * Pixel. The app's caches and the device's own states are two separate things, and several tests
 * set them apart to find out whether a state was really sent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/device3d/material.h"
#include "tests/render/material/material_fixture.h"

namespace d3d = platform::device3d;
using fixtures::ScreenQuad;

namespace {

// Builds the byte layout that CMaterial::Load reads. The path is written only when bit 0 of the
// flags is set. Name "Hull" with flags 1 and path "Hull.BMP" gives 5 + 4 + 9 + 9 + 4 + 4 = 35
// bytes.
std::string Record(const std::string& name, uint32_t flags, const std::string& path, const uint8_t colours[9],
                   float emissive, float translucency) {
    // The terminator is added as a char, because appending the literal "\0" would add an empty C
    // string and leave the name unterminated.
    std::string r = name + '\0';
    r.append(reinterpret_cast<const char*>(&flags), 4);
    if (flags & 1) r += path + '\0';
    r.append(reinterpret_cast<const char*>(colours), 9);
    r.append(reinterpret_cast<const char*>(&emissive), 4);
    r.append(reinterpret_cast<const char*>(&translucency), 4);
    return r;
}

const uint8_t kColours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // ambient, diffuse, specular

class Materials : public fixtures::MaterialDevice {
protected:
    void SetUp() override { UseDriver(true); }

    // Asks the device itself, not the app's cache fields. The value starts at 0, so a query that
    // writes nothing reads as 0.
    uint32_t State(d3d::RenderState s) {
        uint32_t v = 0;
        device->GetRenderState(s, &v);
        return v;
    }
};

// The material's name comes back in upper case, while the texture's file name keeps its case and
// loses its folders.
TEST_F(Materials, ARecordGivesNameTextureAndColoursInFileOrder) {
    HarrikFile textures;  // only passed on to the texture, not read here
    HarrikFile* archive = &textures;
    std::istringstream in(Record("Hull", 1, "Textures\\Sub\\Hull.BMP", kColours, 0.5f, 0.0f));
    CMaterial m;
    ASSERT_EQ(m.Load(in, archive), 1);
    EXPECT_STREQ(m.GetName(), "HULL");
    ASSERT_EQ(m.hasTexture, 1u);
    EXPECT_EQ(m.texture->fileName, "Hull.BMP");
    EXPECT_EQ(m.texture->source, archive);
    EXPECT_EQ(m.textureSource, archive);
    EXPECT_EQ(std::memcmp(m.ambientColor, kColours, 3), 0);
    EXPECT_EQ(std::memcmp(m.diffuseColor, kColours + 3, 3), 0);
    EXPECT_EQ(std::memcmp(m.specularColor, kColours + 6, 3), 0);
    EXPECT_FLOAT_EQ(m.emissiveFactor, 0.5f);
    EXPECT_EQ(m.dirty, 1u);
}

// Flags 0 leave the path out of the record. The specular bytes 7, 8, 9 are in the stream but must
// come back as zeros, because the translucency of 0.25 is not zero.
TEST_F(Materials, ATranslucentRecordLosesItsSpecularColour) {
    std::istringstream in(Record("glass", 0, "", kColours, 0.0f, 0.25f));
    CMaterial m;
    ASSERT_EQ(m.Load(in, nullptr), 1);
    EXPECT_EQ(m.hasTexture, 0u);
    EXPECT_FLOAT_EQ(m.translucency, 0.25f);
    const uint8_t zero[3] = {};
    EXPECT_EQ(std::memcmp(m.specularColor, zero, 3), 0);
}

TEST_F(Materials, ACutRecordIsRefused) {
    const std::string whole = Record("Hull", 1, "Hull.BMP", kColours, 0.5f, 0.0f);
    // Tries every proper prefix of the 35 byte record, from the empty stream up to 34 bytes, where
    // just the last byte of the translucency is missing. The full length is left out because that
    // record would load.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::istringstream in(whole.substr(0, n));
        CMaterial m;
        EXPECT_EQ(m.Load(in, nullptr), 0) << n;
    }
}

// The lookup compares neither case nor folders, and the shared object keeps the spelling of
// whoever named it first.
TEST_F(Materials, TextureNamesDifferingInCaseOrFoldersShareOneObject) {
    CMaterial a, b, c;
    CTextureObject* t = a.SetTexture(nullptr, "Sea.bmp");
    EXPECT_EQ(b.SetTexture(nullptr, "SEA.BMP"), t);
    EXPECT_EQ(c.SetTexture(nullptr, "Textures\\Water\\sea.bmp"), t);
    EXPECT_EQ(t->fileName, "Sea.bmp");
}

TEST_F(Materials, ATextureNamedByTwoMaterialsIsMadeResidentOnce) {
    CMaterial a, b;
    CTextureObject* t = LoadedTexture(a, "Sea.bmp", app.opaqueTextureFormat, 0x001F);
    // This finds the object already loaded through the first material, so the helper returns early
    // and the image stays the first one.
    LoadedTexture(b, "sea.BMP", app.opaqueTextureFormat, 0x001F);
    ScreenQuad qa(&a, 0, 0, 8, 8, &identity), qb(&b, 8, 0, 16, 8, &identity);
    ASSERT_EQ(Draw(qa.batch, qb.batch), 1);
    ASSERT_TRUE(t->resident);
    EXPECT_EQ(a.desc.textureHandle, b.desc.textureHandle);
    EXPECT_EQ(TextureResidencyList().head->data, t);
    // Head equal to tail means a list of one node; making the texture resident a second time would
    // have added another.
    EXPECT_EQ(TextureResidencyList().head, TextureResidencyList().tail);
    EXPECT_EQ(Pixel(4, 4), 0x001F);
    EXPECT_EQ(Pixel(12, 4), 0x001F);
    EXPECT_EQ(t->useCount, 0u);
    EXPECT_EQ(a.useCount, 0u);
}

// The first draw fills the caches, then the device is changed directly. A state that the second
// draw sent again would overwrite the changed value, so finding those values intact proves that
// the caches held the calls back.
TEST_F(Materials, ASecondIdenticalBatchSetsNoState) {
    app.gouraudOption = 1;
    app.alphaBlendingOption = 1;
    app.fogWanted = 1;
    CMaterial m;
    m.translucency = 0.5f;
    LoadedTexture(m, "Key.bmp", app.opaqueTextureFormat, 0x07E0)->colorKeyEnable = 1;
    ScreenQuad first(&m, 0, 0, 8, 8, &identity), second(&m, 0, 0, 8, 8, &identity);
    first.batch.fogEnable = second.batch.fogEnable = 1;
    ASSERT_EQ(Draw(first.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(State(d3d::RenderState::ColorKeyEnable), 1u);
    EXPECT_EQ(State(d3d::RenderState::FogEnable), 1u);
    EXPECT_EQ(State(d3d::RenderState::TextureHandle), m.desc.textureHandle);

    // Behind the caches' back, every state the batch sets gets another value: a second batch
    // that set any of them would put it back.
    const d3d::Matrix other{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    device->SetTransform(d3d::TransformState::World, other);
    device->SetLightState(d3d::LightState::Material, 0);
    const std::pair<d3d::RenderState, uint32_t> poked[] = {
        {d3d::RenderState::TextureHandle, 0},    {d3d::RenderState::ShadeMode, d3d::kShadeFlat},
        {d3d::RenderState::AlphaBlendEnable, 0}, {d3d::RenderState::SrcBlend, d3d::kBlendOne},
        {d3d::RenderState::ColorKeyEnable, 0},   {d3d::RenderState::FogEnable, 0},
        {d3d::RenderState::ZWriteEnable, 0},
    };
    // These calls bypass the app's caches, which still hold what the first batch set and so still
    // match the second batch.
    for (const auto& [state, value] : poked) ASSERT_EQ(device->SetRenderState(state, value), d3d::Result::Ok);
    ASSERT_EQ(Draw(second.batch), 1);
    for (const auto& [state, value] : poked) EXPECT_EQ(State(state), value) << uint32_t(state);
    // Starts at 1 so that a query that writes nothing cannot pass for the expected 0.
    uint32_t material = 1;
    device->GetLightState(d3d::LightState::Material, &material);
    EXPECT_EQ(material, 0u);
    d3d::Matrix world;
    device->GetTransform(d3d::TransformState::World, &world);
    // The batch's identity matrix would have put 1 back here.
    EXPECT_EQ(world.m[0][0], 2.0f);
}

TEST_F(Materials, FogFollowsTheFogOption) {
    CMaterial m;
    ScreenQuad quad(&m, 0, 0, 8, 8, &identity);
    quad.batch.fogEnable = 1;
    app.fogWanted = 0;
    // The cache starts on the opposite of the expected value, so the draw has to send the state.
    // The batch asks for fog in both draws; only the option differs.
    app.cacheFog = 1;
    ASSERT_EQ(Draw(quad.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::FogEnable), 0u);
    EXPECT_EQ(app.cacheFog, 0u);
    app.fogWanted = 1;
    ASSERT_EQ(Draw(quad.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::FogEnable), 1u);
    EXPECT_EQ(app.cacheFog, 1u);
}

TEST_F(Materials, TranslucentAndAlphaTexturedMaterialsAreBlended) {
    app.alphaBlendingOption = 1;
    struct Case {
        const char* what;
        float translucency;
        bool texture, textureAlpha;
        uint32_t blend;
    };
    // The last two cases use the same alpha format and differ only in hasAlpha, which shows that
    // the flag decides and not the pixel format.
    const Case cases[] = {
        {"translucency 0.5", 0.5f, false, false, 1},
        {"opaque, untextured", 0.0f, false, false, 0},
        {"opaque, texture with alpha", 0.0f, true, true, 1},
        {"opaque, texture without alpha", 0.0f, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMaterial m;
        m.translucency = c.translucency;
        if (c.texture) {
            // The case's text serves as the texture name, so that no case can pick up another's
            // texture from the shared list.
            CTextureObject* t = LoadedTexture(m, c.what, app.alphaTextureFormat, 0xF00F);
            t->hasAlpha = c.textureAlpha;
        }
        // The cache starts on the other value, so the state is sent either way.
        app.cacheAlphaBlend = 1 - c.blend;
        ScreenQuad quad(&m, 0, 0, 8, 8, &identity);
        ASSERT_EQ(Draw(quad.batch), 1);
        EXPECT_EQ(State(d3d::RenderState::AlphaBlendEnable), c.blend);
        EXPECT_EQ(app.cacheAlphaBlend, c.blend);
        if (c.blend) {
            EXPECT_EQ(State(d3d::RenderState::SrcBlend), d3d::kBlendSrcAlpha);
            EXPECT_EQ(State(d3d::RenderState::DestBlend), d3d::kBlendInvSrcAlpha);
        }
    }
}

TEST_F(Materials, WithBlendingOffNoBlendStateIsEverSet) {
    app.alphaBlendingOption = 0;
    device->SetRenderState(d3d::RenderState::AlphaBlendEnable, 0);
    // A marker: a batch that set up blending would replace it with the source alpha factor.
    device->SetRenderState(d3d::RenderState::SrcBlend, d3d::kBlendOne);
    CMaterial glass;
    glass.translucency = 0.5f;
    ScreenQuad quad(&glass, 0, 0, 8, 8, &identity);
    ASSERT_EQ(Draw(quad.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(State(d3d::RenderState::SrcBlend), d3d::kBlendOne);
    EXPECT_EQ(app.cacheAlphaBlend, 0u);
}

// One quad is drawn under both option values, so the second draw also shows that flat shading does
// not stick.
TEST_F(Materials, WithoutGouraudEveryBatchIsFlat) {
    CMaterial m;
    ScreenQuad quad(&m, 0, 0, 8, 8, &identity);
    app.gouraudOption = 0;
    ASSERT_EQ(Draw(quad.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::ShadeMode), d3d::kShadeFlat);
    app.gouraudOption = 1;
    ASSERT_EQ(Draw(quad.batch), 1);
    EXPECT_EQ(State(d3d::RenderState::ShadeMode), d3d::kShadeGouraud);
}

TEST_F(Materials, AGloballyLitMaterialIsRelitOnlyWhenALightByteChanged) {
    CMaterial m;
    m.globalLit = 1;
    m.diffuseColor[0] = 200;
    m.ambientColor[0] = 90;
    AmbientColorBytes = {64, 64, 64};
    SunColorBytes = {128, 0, 255};
    ASSERT_EQ(m.Apply(), 1);
    m.EndUse();
    const float a = 64 / 255.0f;
    // The sun fills only what the ambient light leaves: with a = 64/255 = 0.251 and sun red
    // 128/255 = 0.502, the light is 0.251 + 0.502 x 0.749 = 0.627, and the material's 200/255
    // brings diffuse red to about 0.492.
    EXPECT_NEAR(m.desc.diffuse.r, 200 / 255.0f * (a + 128 / 255.0f * (1 - a)), 1e-5);
    EXPECT_EQ(m.desc.diffuse.g, 0.0f);
    // Ambient red is 0 although the material's ambient byte is 90, because the ambient light has
    // already gone into the diffuse colour.
    EXPECT_EQ(m.desc.ambient.r, 0.0f);
    EXPECT_EQ(m.desc.specular.r, 0.0f);

    m.desc.diffuse.r = 0.125f;  // a recomputation would overwrite it
    ASSERT_EQ(m.Apply(), 1);
    m.EndUse();
    EXPECT_EQ(m.desc.diffuse.r, 0.125f);

    // One changed byte of the sun is enough to relight. Only the ambient part remains, 0.784 x
    // 0.251 = about 0.197, which replaces the planted 0.125.
    SunColorBytes.red = 0;
    ASSERT_EQ(m.Apply(), 1);
    m.EndUse();
    EXPECT_NEAR(m.desc.diffuse.r, 200 / 255.0f * a, 1e-5);
    EXPECT_EQ(m.d3dMaterial->GetMaterial().diffuse.r, m.desc.diffuse.r);
}

TEST_F(Materials, CreatingTheDeviceMaterialFillsItsDescription) {
    CMaterial m;
    const uint8_t d[3] = {255, 0, 51};
    std::memcpy(m.diffuseColor, d, 3);
    m.emissiveFactor = 0.5f;
    m.translucency = 0.25f;
    m.rampSize = 16;
    ASSERT_EQ(m.CreateD3D(), 1);
    const d3d::MaterialDesc& sent = m.d3dMaterial->GetMaterial();
    EXPECT_FLOAT_EQ(sent.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(sent.diffuse.b, 0.2f);
    // Alpha is one minus the translucency, 1 - 0.25 = 0.75, and colour bytes are divided by 255,
    // so the blue byte 51 gives 0.2.
    EXPECT_FLOAT_EQ(sent.diffuse.a, 0.75f);
    EXPECT_FLOAT_EQ(sent.emissive.r, 0.5f);
    EXPECT_FLOAT_EQ(sent.power, 20.0f);
    EXPECT_EQ(sent.rampSize, 16u);
    EXPECT_NE(m.handle, 0u);
    EXPECT_EQ(m.created, 1u);
    m.ReleaseD3D();
    EXPECT_EQ(m.created, 0u);
    EXPECT_EQ(m.d3dMaterial, nullptr);
}

TEST_F(Materials, SetAlphaChangesOnlyADifferentAlpha) {
    CMaterial m;
    // Cleared first, so that a set flag afterwards can only come from SetAlpha. The call returns 1
    // whether or not it changes anything.
    m.dirty = 0;
    ASSERT_EQ(m.SetAlpha(1.0f), 1);
    EXPECT_EQ(m.dirty, 0u);
    ASSERT_EQ(m.SetAlpha(0.35f), 1);
    EXPECT_EQ(m.dirty, 1u);
    EXPECT_FLOAT_EQ(m.desc.diffuse.a, 0.35f);
    EXPECT_FLOAT_EQ(m.translucency, 0.35f);
}

TEST_F(Materials, UpdateColorSetsTheRampOrTheEmissiveDiffuse) {
    CMaterial plain, glowing;
    plain.UpdateColor(16);
    EXPECT_EQ(plain.rampSize, 16u);
    glowing.diffuseColor[1] = 255;
    glowing.emissiveFactor = 2.0f;
    // With an emissive factor the ramp argument 16 is not used: the ramp size becomes 1 and
    // diffuse green is 255/255 x 2.0 = 2.0, not clamped to 1.
    glowing.UpdateColor(16);
    EXPECT_EQ(glowing.rampSize, 1u);
    EXPECT_FLOAT_EQ(glowing.desc.diffuse.g, 2.0f);
    EXPECT_EQ(glowing.dirty, 1u);
}

TEST_F(Materials, FlushingDrawsInQueueOrderAndAFailureKeepsTheQueue) {
    CRenderQueues queues;
    CMaterial m;
    LoadedTexture(m, "Flush.bmp", app.opaqueTextureFormat, 0xF800);
    ScreenQuad left(&m, 0, 0, 8, 8, &identity), right(&m, 8, 0, 16, 8, &identity);
    m.QueueBatch(&left.batch);
    m.QueueBatch(&right.batch);
    ASSERT_NE(m.sceneQueueEntry, nullptr);
    EXPECT_EQ(queues.materialQueue.head, m.sceneQueueEntry);
    EXPECT_EQ(queues.materialQueue.head, queues.materialQueue.tail);

    // The batch points at the quad's own index array, so this change reaches a batch that is
    // already queued.
    right.indices[5] = 7;  // beyond the four vertices: the device refuses the draw
    MessageReportCapture reports;
    ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
    EXPECT_EQ(m.FlushBatches(), 0);
    // Both batches stay pending, not just the refused one, and the material keeps its place in the
    // scene queue, so a later flush can try them all again.
    EXPECT_EQ(m.pendingBatches.size(), 2u);
    EXPECT_NE(m.sceneQueueEntry, nullptr);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0], "Could not render the triangles!\r\n");
    // The failed batch gave its uses back.
    EXPECT_EQ(m.useCount, 0u);
    EXPECT_EQ(m.texture->useCount, 0u);

    right.indices[5] = 3;
    EXPECT_EQ(m.FlushBatches(), 1);
    device->EndScene();
    EXPECT_TRUE(m.pendingBatches.empty());
    EXPECT_EQ(m.sceneQueueEntry, nullptr);
    // This pixel lies in the right quad, so it shows that the batch refused before has now been
    // drawn.
    EXPECT_EQ(Pixel(12, 4), 0xF800);
}

// The texture has a name but neither a source archive nor an image, so the draw fails with a
// report and the material's use is given back.
TEST_F(Materials, AMaterialWithoutAnImageFailsItsBatch) {
    CMaterial m;
    m.SetTexture(nullptr, "Missing.bmp");
    ScreenQuad quad(&m, 0, 0, 8, 8, &identity);
    MessageReportCapture reports;
    EXPECT_EQ(Draw(quad.batch), 0);
    ASSERT_FALSE(reports.Texts().empty());
    EXPECT_EQ(reports.Texts()[0], "File Missing.bmp not found!\r\n");
    EXPECT_EQ(m.useCount, 0u);
}

TEST_F(Materials, LoadTextureGivesTheImageOnlyWithATexture) {
    CMaterial plain, textured;
    EXPECT_EQ(plain.LoadTexture(), nullptr);
    CTextureObject* t = LoadedTexture(textured, "Pre.bmp", app.opaqueTextureFormat, 0x1234);
    // The result is the very surface the texture object already holds, not a copy.
    EXPECT_EQ(textured.LoadTexture(), t->systemSurface.get());
}

}  // namespace
