/*
 * Replays recorded batches through fixed-function OpenGL into a buffer in memory. The constructor
 * makes the context current, sets the state shared by all batches, uploads the textures and points
 * the vertex arrays into the captured frame. Each Frame() then clears the target and, batch by
 * batch, translates the device state into GL state and draws a range of those arrays. Ok() must be
 * true before Frame() is called, and the context must still be current on the calling thread,
 * since Frame() checks neither.
 */
#pragma once
// Draws a captured frame of the software 3-D device through OSMesa into a 640 x 480 565 target
// with a 16-bit depth buffer, each batch with the render states it was drawn with, as a
// fixed-function GL renderer of the same frame would.
#include <cstdint>
#include <vector>

#include "bench/frame_capture.h"
#include "bench/timing.h"

// Must precede the GL headers, or glext.h declares no prototypes for its extension entry points.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

namespace bench {

class GlReplay {
public:
    explicit GlReplay(const CapturedFrame& frame) : frame_(frame), color_(size_t(kFrameWidth) * kFrameHeight) {
        ctx_ = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
        // GL renders straight into color_, so that vector must not be resized while the context
        // lives.
        ok_ = ctx_ && OSMesaMakeCurrent(ctx_, color_.data(), GL_UNSIGNED_SHORT_5_6_5, kFrameWidth, kFrameHeight);
        if (!ok_) return;
        OSMesaPixelStore(OSMESA_Y_UP, 0);  // rows from the top, as on the device
        glViewport(0, 0, kFrameWidth, kFrameHeight);
        // Clip coordinates of screen pixels, y down as on the device, depth 0..1.
        const float p[16] = {2.0f / kFrameWidth, 0, 0, 0, 0, -2.0f / kFrameHeight, 0, 0, 0, 0, 2, 0, -1, 1, -1, 1};
        // The matrix is column by column, its last column scaled by the vertex's w. With w = 1,
        // pixel (320, 240) at depth 0.5 lands on (0, 0, 0): 320 * 2 / 640 - 1, 1 - 240 * 2 / 480
        // and 2 * 0.5 - 1.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(p);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        // Linear fog from 0 to 1 keeps 1 - coordinate of the fragment's colour. The capture stores
        // 1 - kFog / 255, so kFog 255 leaves the colour alone and kFog 0 gives pure fog colour.
        glFogf(GL_FOG_START, 0);
        glFogf(GL_FOG_END, 1);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        textures_.resize(frame.textures.size());
        if (!textures_.empty()) glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        for (size_t i = 0; i < textures_.size(); ++i) Upload(textures_[i], frame.textures[i]);
        if (!frame.vertices.empty()) {
            const CapturedVertex* v = frame.vertices.data();
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_FOG_COORD_ARRAY);
            // GL keeps these addresses and reads the vertices at each draw; nothing is copied
            // here.
            glVertexPointer(4, GL_FLOAT, sizeof(CapturedVertex), &v->x);
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CapturedVertex), v->color);
            glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, sizeof(CapturedVertex), v->specular);
            glTexCoordPointer(2, GL_FLOAT, sizeof(CapturedVertex), &v->u);
            glFogCoordPointer(GL_FLOAT, sizeof(CapturedVertex), &v->fog);
        }
    }
    // Destroying the context also frees its textures, so they need no deletion of their own.
    ~GlReplay() {
        if (ctx_) OSMesaDestroyContext(ctx_);
    }
    GlReplay(const GlReplay&) = delete;
    GlReplay& operator=(const GlReplay&) = delete;

    bool Ok() const { return ok_; }
    const std::vector<uint16_t>& Pixels() const { return color_; }

    void Frame() {
        // glClear obeys the depth mask, which the last batch of the previous call may have turned
        // off.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const CapturedBatch& b : frame_.batches) {
            Apply(b);
            glDrawArrays(b.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        }
        // Waits for the drawing to end, so that Pixels() holds the whole frame and a timing covers
        // all its work.
        glFinish();
    }

private:
    // Holds only for the eight compare values from kCmpNever up; the first gives GL_NEVER, the
    // next GL_LESS.
    static GLenum Compare(uint32_t f) { return GL_NEVER + (f - d3d::kCmpNever); }  // same order in both
    // An unlisted factor becomes one for the source and zero for the destination, which together
    // overwrite the target as if unblended.
    static GLenum Blend(uint32_t f, bool dest) {
        switch (f) {
            case d3d::kBlendZero: return GL_ZERO;
            case d3d::kBlendOne: return GL_ONE;
            case d3d::kBlendSrcAlpha: return GL_SRC_ALPHA;
            case d3d::kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
            case d3d::kBlendBothSrcAlpha: return dest ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
            default: return dest ? GL_ZERO : GL_ONE;
        }
    }
    // In the GL names the first filter works within a level and the second between levels, so
    // kFilterMipLinear filters linearly inside the single nearest level.
    static GLenum MinFilter(uint32_t f) {
        switch (f) {
            case d3d::kFilterLinear: return GL_LINEAR;
            case d3d::kFilterMipNearest: return GL_NEAREST_MIPMAP_NEAREST;
            case d3d::kFilterMipLinear: return GL_LINEAR_MIPMAP_NEAREST;
            case d3d::kFilterLinearMipNearest: return GL_NEAREST_MIPMAP_LINEAR;
            case d3d::kFilterLinearMipLinear: return GL_LINEAR_MIPMAP_LINEAR;
            default: return GL_NEAREST;
        }
    }
    static void Enable(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

    static void Upload(GLuint name, const CapturedTexture& t) {
        glBindTexture(GL_TEXTURE_2D, name);
        for (size_t level = 0; level < t.levels.size(); ++level) {
            const CapturedTexture::Level& l = t.levels[level];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, l.width, l.height, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, l.texels.data());
        }
        // Without this limit, a chain that stops before 1 x 1 would be incomplete under a mipmap
        // filter and GL would not texture with it. Three levels give 2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levels.size()) - 1);
    }

    void Apply(const CapturedBatch& b) {
        const d3d::RasterState& s = b.state;
        Enable(GL_DEPTH_TEST, s.zEnable);
        glDepthFunc(Compare(s.zFunc));
        glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
        Enable(GL_BLEND, s.blend);
        glBlendFunc(Blend(s.srcBlend, false), Blend(s.destBlend, true));
        // A colour key drops the keyed texels, which carry alpha 0.
        const bool alphaTest = s.alphaFunc != d3d::kCmpAlways || b.keyed;
        Enable(GL_ALPHA_TEST, alphaTest);
        if (s.alphaFunc != d3d::kCmpAlways)
            glAlphaFunc(Compare(s.alphaFunc), float(s.alphaRef) / 255.0f);
        else if (b.keyed)
            glAlphaFunc(GL_GREATER, 0);
        Enable(GL_DITHER, s.dither);
        Enable(GL_COLOR_SUM, s.specular);
        Enable(GL_FOG, s.fog);
        if (s.fog) {
            const float c[4] = {float((s.fogColor >> 16) & 0xFF) / 255.0f, float((s.fogColor >> 8) & 0xFF) / 255.0f,
                                float(s.fogColor & 0xFF) / 255.0f, 1};
            glFogfv(GL_FOG_COLOR, c);
        }
        Enable(GL_TEXTURE_2D, b.texture >= 0);
        if (b.texture < 0) return;
        glBindTexture(GL_TEXTURE_2D, textures_[b.texture]);
        // Filters and wrapping belong to the texture object, so they are set after the bind and
        // again for each batch, as batches may share a texture under different states.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        s.magFilter == d3d::kFilterNearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(s.minFilter));
        const GLint wrap = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Not owned: the frame must outlive this object, and its vertices must not be reallocated
    // meanwhile.
    const CapturedFrame& frame_;
    std::vector<uint16_t> color_;
    OSMesaContext ctx_ = nullptr;
    bool ok_ = false;
    std::vector<GLuint> textures_;
};

}  // namespace bench
