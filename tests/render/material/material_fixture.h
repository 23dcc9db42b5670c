#pragma once
// Materials drawing screen quads on the fixture's device, with textures whose images are put in
// place as a load leaves them.
#include <gtest/gtest.h>

#include "platform/device3d/types.h"
#include "render/material/material.h"
#include "render/material/render_batch.h"
#include "render/material/render_queues.h"
#include "render/material/texture_list.h"
#include "render/texture/texture_object.h"
#include "tests/render/texture/texture_fixture.h"

namespace fixtures {

// Two triangles covering (x0, y0) to (x1, y1) of the screen, white, texture corners 0 and 1.
struct ScreenQuad {
    platform::device3d::TLVertex vertices[4];
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    CRenderBatch batch;

    ScreenQuad(CMaterial* material, float x0, float y0, float x1, float y1, const platform::device3d::Matrix* world) {
        const uint32_t white = 0xFFFFFFFFu, noSpecular = 0xFF000000u;
        vertices[0] = {x0, y0, 0.5f, 1.0f, white, noSpecular, 0.0f, 0.0f};
        vertices[1] = {x1, y0, 0.5f, 1.0f, white, noSpecular, 1.0f, 0.0f};
        vertices[2] = {x1, y1, 0.5f, 1.0f, white, noSpecular, 1.0f, 1.0f};
        vertices[3] = {x0, y1, 0.5f, 1.0f, white, noSpecular, 0.0f, 1.0f};
        batch.vertexCount = 4;
        batch.indexCount = 6;
        batch.vertices = vertices;
        batch.vertexType = uint32_t(platform::device3d::VertexType::TLVertex);
        batch.indices = indices;
        batch.worldMatrix = world;
        batch.zWriteEnable = 1;
        batch.material = material;
    }
};

class MaterialDevice : public TextureDevice {
protected:
    void TearDown() override {
        FreeTextureList();
        AmbientColorBytes = {};
        SunColorBytes = {};
        TextureDevice::TearDown();
    }

    // The material's texture with an image of w x h pixels of `fill` in a device format, loaded.
    CTextureObject* LoadedTexture(CMaterial& material, const char* name, int32_t formatIndex, uint16_t fill,
                                  int32_t width = 8, int32_t height = 8) {
        CTextureObject* t = material.SetTexture(nullptr, name);
        if (!t || t->loaded) return t;
        t->systemSurface = Image(formatIndex, width, height, fill);
        t->width = uint32_t(width);
        t->height = uint32_t(height);
        t->memorySize = uint32_t(t->systemSurface->Pitch() * height);
        t->loaded = 1;
        return t;
    }

    // Draws batches inside one scene.
    template <class... Batches>
    int Draw(Batches&... batches) {
        EXPECT_EQ(device->BeginScene(), platform::device3d::Result::Ok);
        int result = (... & batches.material->RenderBatch(&batches));
        EXPECT_EQ(device->EndScene(), platform::device3d::Result::Ok);
        return result;
    }

    platform::device3d::Matrix identity = platform::device3d::Matrix::Identity();
};

}  // namespace fixtures
