/*
 * Turns a material's colours and texture into device state and draws indexed batches with it. A
 * batch goes from QueueBatch into pendingBatches, the first one also putting the material in the
 * scene queue, and FlushBatches later hands each to RenderBatch. That calls Apply, which makes the
 * device material when needed, brings the texture in and sends desc if it is dirty; RenderBatch
 * then sets the states that differ from the cache words in AppState, draws, and calls EndUse. The
 * cache words are shared between materials, so code that changes such a state directly on the
 * device must keep them in step.
 */
#include "render/material/material.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "app/archive/stream_readers.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/material.h"
#include "render/material/render_batch.h"
#include "render/material/render_queues.h"
#include "render/material/texture_list.h"
#include "render/texture/texture_object.h"
#include "render/texture/texture_surfaces.h"

namespace d3d = platform::device3d;

namespace {

constexpr float kByte = 0.003921569f;  // 1/255

// Leaves alpha alone, so it has to be set separately. Byte 128 with factor 0.5 gives about 0.251.
void SetRgb(d3d::ColorValue& c, const uint8_t rgb[3], float factor) {
    c.r = rgb[0] * kByte * factor;
    c.g = rgb[1] * kByte * factor;
    c.b = rgb[2] * kByte * factor;
}

// A value read from a file that is not a number counts as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Sets a render state unless its cache word holds the value already; the word follows a
// successful set.
bool SetCached(d3d::Device& device, d3d::RenderState state, uint32_t value, uint32_t& cache) {
    if (cache == value) return true;
    // On failure the cache word keeps its old value, so the next draw that wants this state tries
    // again.
    if (device.SetRenderState(state, value) != d3d::Result::Ok) return false;
    cache = value;
    return true;
}

}  // namespace

CMaterial::CMaterial() = default;

CMaterial::~CMaterial() {
    // The queues hold plain pointers to the material, so it must leave them before it goes.
    if ((sceneQueueEntry || landGroup) && CurrentRenderQueues()) CurrentRenderQueues()->ForgetMaterial(this);
}

int CMaterial::Load(std::istream& in, HarrikFile* textureArchive) {
    char text[256];
    StreamReadString(in, text);
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char* c = text; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    name = text;
    // Bit 0 of this word says that a texture name follows; without it the colours come next.
    if (StreamReadLong(in) & 1) {
        StreamReadString(in, text);
        // Checked here so that a name cut short does not add a texture to the global list.
        if (!in) return 0;
        SetTexture(textureArchive, text);
    }
    // The record's order is ambient, diffuse, specular, which is not the order the members are
    // declared in.
    in.read(reinterpret_cast<char*>(ambientColor), 3);
    in.read(reinterpret_cast<char*>(diffuseColor), 3);
    in.read(reinterpret_cast<char*>(specularColor), 3);
    emissiveFactor = Finite(StreamReadFloat(in));
    translucency = Finite(StreamReadFloat(in));
    // A translucent material gets no specular colour, whatever the record says.
    if (translucency > 0.0f) std::memset(specularColor, 0, sizeof specularColor);
    dirty = 1;
    // A single check covers all the reads since the name; on 0 the members may be partly filled.
    return in ? 1 : 0;
}

CTextureObject* CMaterial::SetTexture(HarrikFile* archive, const char* path) {
    // Must come before the lookup, because a newly made texture takes its archive from
    // textureSource. A texture already in the list keeps the archive it was made with.
    textureSource = archive;
    const char* slash = std::strrchr(path, '\\');
    texture = FindOrCreateTexture(this, slash ? slash + 1 : path);
    // When memory runs out the material simply counts as untextured, so the later code tests
    // hasTexture and not the pointer.
    hasTexture = texture ? 1 : 0;
    return texture;
}

platform::Surface* CMaterial::LoadTexture() { return hasTexture ? TextureLoad(texture) : nullptr; }

// Builds desc afresh from the stored colours, sends it to a new device material and fetches its
// handle. Only full success sets created, so after a failed first attempt the next Apply tries
// again.
int CMaterial::CreateD3D() {
    d3dMaterial.reset();
    handle = 0;
    AppState* s = RenderAppState();
    if (!s || !s->appDirect3D || !s->appDevice) {
        MessageReport("D3D CreateMaterial Error.\n%s", "There is no 3-D device.");
        return 0;
    }
    d3dMaterial = s->appDirect3D->CreateMaterial();
    desc = d3d::MaterialDesc{};
    SetRgb(desc.diffuse, diffuseColor, 1.0f);
    // Translucency is the reverse of alpha here: 0.25 gives a diffuse alpha of 0.75, and 0 is
    // opaque.
    desc.diffuse.a = 1.0f - translucency;
    SetRgb(desc.ambient, ambientColor, 1.0f);
    SetRgb(desc.specular, specularColor, 1.0f);
    SetRgb(desc.emissive, diffuseColor, emissiveFactor);
    desc.power = 20.0f;
    // Apply fills in the texture handle once the texture is resident, and then sends desc again.
    desc.textureHandle = 0;
    desc.rampSize = rampSize;
    if (d3d::Result r = d3dMaterial->SetMaterial(desc); r != d3d::Result::Ok) {
        MessageReport("D3D SetMaterial Error.\n%s", d3d::ResultText(r));
        return 0;
    }
    if (d3d::Result r = d3dMaterial->GetHandle(*s->appDevice, &handle); r != d3d::Result::Ok) {
        MessageReport("D3D GetHandle Error.\n%s", d3d::ResultText(r));
        return 0;
    }
    dirty = 0;
    created = 1;
    return 1;
}

// Clearing created makes the next Apply outside a draw build the device material again; the
// colours, name and texture stay.
void CMaterial::ReleaseD3D() {
    desc.textureHandle = 0;
    d3dMaterial.reset();
    handle = 0;
    created = 0;
}

void CMaterial::UpdateColor(uint32_t newRampSize) {
    if (emissiveFactor == 0.0f)
        rampSize = newRampSize;
    else
        SetRgb(desc.diffuse, diffuseColor, emissiveFactor);
    dirty = 1;
}

int CMaterial::SetAlpha(float alpha) {
    if (alpha == desc.diffuse.a) return 1;
    desc.diffuse.a = alpha;
    translucency = alpha;
    dirty = 1;
    return 1;
}

void CMaterial::QueueBatch(CRenderBatch* batch) {
    pendingBatches.push_back(batch);
    // The entry doubles as an "already queued" mark, so later batches of the frame do not queue
    // the material twice.
    if (!sceneQueueEntry) sceneQueueEntry = SceneQueueMaterial(this);
}

int CMaterial::Apply() {
    // Creation and relighting happen only when no draw with this material is under way.
    if (useCount == 0) {
        if (!created && !CreateD3D()) return 0;
        const uint8_t light[6] = {AmbientColorBytes.red, AmbientColorBytes.green, AmbientColorBytes.blue,
                                  SunColorBytes.red,     SunColorBytes.green,     SunColorBytes.blue};
        // The diffuse colour is computed again only when one of the six light bytes has changed.
        if (globalLit && std::memcmp(light, lightCache, sizeof lightCache) != 0) {
            desc.ambient.r = desc.ambient.g = desc.ambient.b = 0.0f;
            desc.specular.r = desc.specular.g = desc.specular.b = 0.0f;
            float* channel[3] = {&desc.diffuse.r, &desc.diffuse.g, &desc.diffuse.b};
            for (int c = 0; c < 3; ++c) {
                // Sunlight fills only what ambient light leaves free, so the sum stays within 0 to
                // 1. With a diffuse byte of 255, ambient 64 and sun 128, this gives 0.251 + 0.502
                // x 0.749 = 0.627.
                const float ambient = light[c] * kByte;
                const float sun = light[3 + c] * kByte;
                *channel[c] = diffuseColor[c] * kByte * (ambient + sun * (1.0f - ambient));
            }
            std::memcpy(lightCache, light, sizeof lightCache);
            dirty = 1;
        }
    }
    uint32_t textureHandle = 0;
    if (hasTexture) {
        // Checked at each use, since the texture may have been evicted since the last one; its
        // handle is read only afterwards.
        if (!TextureEnsureResident(texture)) return 0;
        textureHandle = TextureGetHandle(texture);
    }
    // The handle is part of desc, so a texture that comes back under another handle forces the
    // material to be sent again.
    if (textureHandle != desc.textureHandle) {
        desc.textureHandle = textureHandle;
        dirty = 1;
    }
    if (dirty) {
        if (d3d::Result r = d3dMaterial->SetMaterial(desc); r != d3d::Result::Ok) {
            MessageReport("D3D SetMaterial Error.\n%s", d3d::ResultText(r));
            // useCount has not been raised yet, so only the texture's use is given back, not the
            // whole of EndUse.
            if (hasTexture) TextureEndUse(texture);
            return 0;
        }
        dirty = 0;
    }
    ++useCount;
    return 1;
}

void CMaterial::EndUse() {
    if (hasTexture) TextureEndUse(texture);
    if (useCount > 0) --useCount;
}

// Every path after a successful Apply ends in exactly one EndUse, through fail or at the bottom,
// which keeps useCount balanced.
int CMaterial::RenderBatch(CRenderBatch* batch) {
    AppState* s = RenderAppState();
    if (!s || !s->appDevice) {
        MessageReport("Could not set the sky dome material!");
        return 0;
    }
    if (!Apply()) return 0;
    // A failure after Apply gives the uses back: the pass may go on past a failed batch, and a
    // texture evicted in the meantime is checked for residency again at its next use.
    auto fail = [this](const char* text) {
        MessageReport(text);
        EndUse();
        return 0;
    };
    d3d::Device& device = *s->appDevice;
    if (s->cacheMaterialHandle != int32_t(handle)) {
        if (device.SetLightState(d3d::LightState::Material, handle) != d3d::Result::Ok)
            return fail("Could not set the sky dome material!");
        s->cacheMaterialHandle = int32_t(handle);
    }
    if (s->cacheTextureHandle != int32_t(desc.textureHandle)) {
        if (device.SetRenderState(d3d::RenderState::TextureHandle, desc.textureHandle) != d3d::Result::Ok)
            return fail("Could not set the sky dome Texturehandle!");
        s->cacheTextureHandle = int32_t(desc.textureHandle);
    }
    if (batch->worldMatrix && batch->worldMatrix != s->cacheWorldMatrix) {
        if (device.SetTransform(d3d::TransformState::World, *batch->worldMatrix) != d3d::Result::Ok)
            return fail("Could not set the world transform!");
        s->cacheWorldMatrix = batch->worldMatrix;
    }
    // With the Gouraud option off, each batch is drawn flat, whatever shade mode it asks for.
    const uint32_t shade = s->gouraudOption ? batch->shadeMode : uint32_t(d3d::kShadeFlat);
    if (!SetCached(device, d3d::RenderState::ShadeMode, shade, s->cacheShadeMode))
        return fail("Could not set the sky dome Texturehandle!");
    if (s->alphaBlendingOption) {
        // Either the material's own translucency or an alpha channel in its texture turns blending
        // on.
        const uint32_t blend = translucency > 0.0f || (hasTexture && texture->hasAlpha) ? 1 : 0;
        if (blend != s->cacheAlphaBlend) {
            const char* srcFailure = "Alpha Blending Error: Could not set SRCBLEND to D3DBLEND_SRCALPHA!";
            if (!SetCached(device, d3d::RenderState::AlphaBlendEnable, blend, s->cacheAlphaBlend))
                return fail(srcFailure);
            // The blend factors are set only when blending switches on; while it is off they have
            // no effect.
            if (blend && device.SetRenderState(d3d::RenderState::SrcBlend, d3d::kBlendSrcAlpha) != d3d::Result::Ok)
                return fail(srcFailure);
            if (blend && device.SetRenderState(d3d::RenderState::DestBlend, d3d::kBlendInvSrcAlpha) != d3d::Result::Ok)
                return fail("Alpha Blending Error: Could not set DESTBLEND to D3DBLEND_INVSRCALPHA!");
        }
    }
    // Colour keying follows the texture, so an untextured material turns it off.
    const uint32_t key = hasTexture && texture->colorKeyEnable ? 1 : 0;
    if (!SetCached(device, d3d::RenderState::ColorKeyEnable, key, s->cacheColorKey))
        return fail("ColorKey Error: Could not set D3DRENDERSTATE_COLORKEYENABLE");
    // Fog needs both the batch's consent and the scene's wish.
    const uint32_t fog = batch->fogEnable && s->fogWanted ? 1 : 0;
    if (!SetCached(device, d3d::RenderState::FogEnable, fog, s->cacheFog))
        return fail("Could not set the FOGENABLE renderstate!");
    if (!SetCached(device, d3d::RenderState::ZWriteEnable, batch->zWriteEnable ? 1 : 0, s->cacheZWrite))
        return fail("Could not set the ZWRITEENABLE renderstate!");
    const bool screenVertices = batch->vertexType == uint32_t(d3d::VertexType::TLVertex);
    uint32_t flags = d3d::kDrawDoNotUpdateExtents;
    // Screen vertices are already transformed, so clipping is skipped for them unless clipOnce
    // asks for it.
    if (screenVertices && !s->clipOnce) flags |= d3d::kDrawDoNotClip;
    // Cleared before the draw, so the request covers one draw even if that draw fails or has no
    // screen vertices.
    s->clipOnce = 0;
    if (device.DrawIndexedPrimitive(d3d::PrimitiveType(batch->primitiveType), d3d::VertexType(batch->vertexType),
                                    batch->vertices, batch->vertexCount, batch->indices, batch->indexCount,
                                    flags) != d3d::Result::Ok)
        return fail("Could not render the triangles!");
    EndUse();
    return 1;
}

int CMaterial::FlushBatches() {
    // The queue is cleared only after the whole loop, so after a failure it still holds the
    // batches already drawn too.
    for (CRenderBatch* batch : pendingBatches)
        if (!RenderBatch(batch)) return 0;
    pendingBatches.clear();
    // Lets the next QueueBatch queue the material again; the list node itself is not removed here.
    sceneQueueEntry = nullptr;
    return 1;
}
