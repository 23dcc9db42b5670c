// Frames of random render states, vertex kinds and triangles, drawn and hashed byte for byte
// (target and Z buffer) against hashes kept beside the golden frame. Any change of a pixel
// anywhere in the rasteriser shows as a changed hash. VZ_UPDATE_GOLDEN=1 writes the hashes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

// Each frame has one line in the kept file, so a new frame count fails the size check until the
// hashes are written again; a new draw count changes the frames themselves.
constexpr int kFrames = 64;
constexpr int kDrawsPerFrame = 32;

std::string FixturePath(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/device3d/" + name;
}

// A small linear congruential source of its own, so the sweep never depends on the library.
class Dice {
public:
    explicit Dice(uint32_t seed) : x_(seed) {}
    // The state wraps modulo 2^32. Its lowest bits repeat after short periods, so they are shifted
    // out, which leaves a 24-bit result whose top byte is zero.
    uint32_t Next() {
        x_ = x_ * 1664525u + 1013904223u;
        return x_ >> 8;
    }
    // The result lies in 0 to n - 1, and n must not be 0.
    uint32_t Below(uint32_t n) { return Next() % n; }
    // Below(100) gives 0 to 99, so Chance(75) holds for 0 to 74. One number is used up whatever
    // the outcome.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    // Both ends can be reached: 0 gives lo and 65535 gives hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() & 0xFFFF) / 65535.0f; }
    template <typename T, size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(N)];
    }

private:
    uint32_t x_;
};

// This is FNV-1a: xor a byte in, then multiply. The running hash goes in and comes out, so
// separate rows can be chained into one value.
uint64_t Fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// One object draws one frame, and its random choices all come from the single dice_ in call order.
// Adding, dropping or moving a draw from it therefore changes the kept hashes, even if the
// rasteriser is the same. The path and thread count must never influence the dice, since every
// case is compared with the same hashes.
class Sweep : public DeviceRig {
public:
    Sweep(uint32_t seed, PixelPath path, int threads) : dice_(seed), path_(path), threads_(threads) {}

    uint64_t Frame() {
        // 16 is listed twice, so half of the frames on average get a 16-bit Z buffer and a quarter
        // each get 24 and 32 bits.
        static const int kZBits[] = {16, 16, 24, 32};
        const int zbits = dice_.Pick(kZBits);
        const PixelFormat format = dice_.Chance(75) ? PixelFormat::Rgb565 : PixelFormat::Rgb555;
        Make(kWidth, kHeight, zbits, format);
        dev_->SetRenderThreads(threads_);
        // Checks in this function use EXPECT because the ASSERT macros return without a value,
        // which a function returning a hash cannot do.
        EXPECT_EQ(dev_->SetPixelPath(path_), Result::Ok);
        MakeTextures();
        // Noise under everything, so that blending and the depth test see varied values.
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) At(x, y) = static_cast<uint16_t>(dice_.Next());
        }
        // A 24-bit depth also takes up four bytes.
        const int zbytes = zbits == 16 ? 2 : 4;
        for (int y = 0; y < h_; ++y) {
            uint8_t* row = z_.pixels + static_cast<ptrdiff_t>(y) * z_.pitch;
            // About half the bytes are forced to 0xFF, which pushes many stored depths towards the
            // far end and lets more pixels pass a less-equal test. The second number is drawn only
            // when the chance fails, so the count of draws varies, but the same way for the same
            // seed.
            for (int i = 0; i < w_ * zbytes; ++i) row[i] = static_cast<uint8_t>(dice_.Chance(50) ? 0xFF : dice_.Next());
        }
        EXPECT_EQ(dev_->BeginScene(), Result::Ok);
        for (int d = 0; d < kDrawsPerFrame; ++d) Draw();
        EXPECT_EQ(dev_->EndScene(), Result::Ok);
        Stats stats;
        EXPECT_EQ(dev_->GetStats(&stats), Result::Ok);
        drawn_ = stats.trianglesDrawn + stats.linesDrawn;
        uint64_t h = 0xCBF29CE484222325ull;
        for (int y = 0; y < h_; ++y) {
            // Rows are hashed one by one over their visible bytes, 300 for the target at width
            // 150, so padding between rows never enters the hash.
            h = Fnv(h, reinterpret_cast<const uint8_t*>(&At(0, y)), static_cast<size_t>(w_) * 2);
            h = Fnv(h, z_.pixels + static_cast<ptrdiff_t>(y) * z_.pitch, static_cast<size_t>(w_) * zbytes);
        }
        // The hash sees only visible pixels, so writes outside them need this separate check.
        EXPECT_TRUE(GuardsIntact());
        return h;
    }
    // Stays 0 until Frame has run.
    uint32_t Drawn() const { return drawn_; }

private:
    // 150 is no multiple of 4, 8 or 16, so full-width rows end in a tail after the last whole
    // group.
    static constexpr int kWidth = 150, kHeight = 110;

    void MakeTextures() {
        textures_.clear();
        textures_.push_back(Pattern(64, 64, PixelFormat::Rgb565, false));
        textures_.push_back(Pattern(48, 40, PixelFormat::Argb4444, false));  // alpha, not a power of two
        textures_.push_back(Pattern(32, 32, PixelFormat::Rgb565, true));     // colour key
        textures_.push_back(Pattern(16, 16, PixelFormat::Rgb555, false));
        // A video texture with a chain of three levels.
        std::shared_ptr<Texture> mip;
        ASSERT_EQ(d3d_.CreateVideoTexture(64, 64, PixelFormat::Rgb565, 3, &mip), Result::Ok);
        for (int level = 0; level < 3; ++level) {
            ImageView v = mip->Level(level);
            uint8_t* px = mip->LevelPixels(level);
            for (int y = 0; y < v.height; ++y) {
                for (int x = 0; x < v.width; ++x) {
                    // Red and blue blocks mark the position, and the level goes into the green
                    // bits: 0x2A0 for level 1 and 0x540 for level 2 overlap neither 0xF800 nor
                    // 0x001F. Sampling the wrong level thus changes the colour.
                    uint16_t c = static_cast<uint16_t>(((x ^ y) & 4 ? 0xF800 : 0x001F) | (level * 0x2A0));
                    // The pitch counts bytes and may be more than width * 2, hence the byte
                    // pointer and the copy.
                    std::memcpy(px + static_cast<ptrdiff_t>(y) * v.pitch + x * 2, &c, 2);
                }
            }
        }
        textures_.push_back(mip);
    }
    std::shared_ptr<Texture> Pattern(int w, int h, PixelFormat f, bool key) {
        std::vector<uint16_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A number is drawn for the black texels too, so the block pattern can change
                // without shifting the numbers that follow.
                uint16_t c = static_cast<uint16_t>(dice_.Next());
                if (((x >> 2) ^ (y >> 2)) & 1) c = 0x0000;  // the keyed colour, in blocks
                px[static_cast<size_t>(y) * w + x] = c;
            }
        }
        return Image16(w, h, std::move(px), f, key, 0x0000);
    }

    // A failed ASSERT leaves only this helper; the caller carries on, with the failure recorded.
    void Set(RenderState s, uint32_t v) { ASSERT_EQ(dev_->SetRenderState(s, v), Result::Ok); }

    // Every state touched here is set again on each call, whichever branch is taken, so none of
    // them leaks from one draw into the next. A state added in one branch only would break that.
    void RandomStates() {
        static const uint32_t kFilters[] = {kFilterNearest,   kFilterLinear,           kFilterMipNearest,
                                            kFilterMipLinear, kFilterLinearMipNearest, kFilterLinearMipLinear};
        static const uint32_t kBlends[] = {kBlendZero, kBlendOne, kBlendSrcAlpha, kBlendInvSrcAlpha,
                                           kBlendBothSrcAlpha};
        if (dice_.Chance(75)) {
            UseTexture(textures_[dice_.Below(static_cast<uint32_t>(textures_.size()))]);
        } else {
            Set(RenderState::TextureHandle, 0);
        }
        Set(RenderState::TextureMag, dice_.Pick(kFilters));
        Set(RenderState::TextureMin, dice_.Pick(kFilters));
        Set(RenderState::TextureAddress, dice_.Chance(70) ? kAddressWrap : kAddressClamp);
        Set(RenderState::TexturePerspective, dice_.Chance(60));
        Set(RenderState::ZEnable, dice_.Chance(75));
        Set(RenderState::ZWriteEnable, dice_.Chance(80));
        // Half the draws use the usual less-equal test; the rest take a value from 1 to 8, never
        // 0.
        Set(RenderState::ZFunc, dice_.Chance(50) ? kCmpLessEqual : 1 + dice_.Below(8));
        Set(RenderState::ZBias, dice_.Chance(70) ? 0 : dice_.Below(17));
        Set(RenderState::ShadeMode, dice_.Chance(80) ? kShadeGouraud : kShadeFlat);
        Set(RenderState::DitherEnable, dice_.Chance(40));
        Set(RenderState::AlphaBlendEnable, dice_.Chance(40));
        // The common source-alpha pairs are favoured; otherwise the two factors are picked
        // independently, odd combinations included.
        if (dice_.Chance(60)) {
            Set(RenderState::SrcBlend, kBlendSrcAlpha);
            Set(RenderState::DestBlend, dice_.Chance(80) ? kBlendInvSrcAlpha : kBlendBothSrcAlpha);
        } else {
            Set(RenderState::SrcBlend, dice_.Pick(kBlends));
            Set(RenderState::DestBlend, dice_.Pick(kBlends));
        }
        Set(RenderState::AlphaFunc, dice_.Chance(70) ? kCmpAlways : 1 + dice_.Below(8));
        Set(RenderState::AlphaRef, dice_.Below(256));
        Set(RenderState::FogEnable, dice_.Chance(50));
        Set(RenderState::FogColor, dice_.Next());
        Set(RenderState::SpecularEnable, dice_.Chance(60));
        Set(RenderState::ColorKeyEnable, dice_.Chance(50));
        Set(RenderState::CullMode, 1 + dice_.Below(3));
    }

    uint32_t Color() {
        // Next fills only 24 bits, so another number shifted up by 24 supplies the alpha byte.
        uint32_t c = dice_.Next() | (dice_.Next() << 24);
        if (dice_.Chance(30)) c |= 0xFF000000u;
        return c;
    }
    uint32_t Specular() {
        // The mask holds each specular channel to at most 63, so highlights do not saturate most
        // pixels.
        uint32_t rgb = dice_.Chance(50) ? 0 : (dice_.Next() & 0x3F3F3F);
        // The top byte of a screen vertex's specular colour is its fog factor, where 255 means no
        // fog.
        uint32_t fog = dice_.Chance(40) ? 255 : dice_.Below(256);
        return rgb | (fog << 24);
    }
    float Coord(int size) {
        if (dice_.Chance(3)) return dice_.Range(-30000.0f, 30000.0f);  // beyond the guard band
        // For a size of 150 this gives -45 to 195, so many primitives cross the edges of the
        // target.
        return dice_.Range(-0.3f * size, 1.3f * size);
    }

    void Draw() {
        RandomStates();
        const bool lines = dice_.Chance(10);
        const int primitives = 1 + static_cast<int>(dice_.Below(4));
        const int per = lines ? 2 : 3;
        // The flag is set without regard to where the vertices fall, so primitives past the edges
        // are also drawn unclipped.
        const uint32_t flags = dice_.Chance(30) ? kDrawDoNotClip : 0u;
        std::vector<uint16_t> idx;
        // Indices simply count up and no vertex is shared; the largest draw has 4 * 3 = 12.
        for (int i = 0; i < primitives * per; ++i) idx.push_back(static_cast<uint16_t>(i));
        const PrimitiveType type = lines ? PrimitiveType::LineList : PrimitiveType::TriangleList;
        if (dice_.Chance(70)) {
            std::vector<TLVertex> v;
            // Either the vertices spread over the whole target and beyond, or they stay within 12
            // pixels of a random centre, which gives short runs.
            const bool big = dice_.Chance(50);
            float cx = dice_.Range(0, kWidth), cy = dice_.Range(0, kHeight);
            for (size_t i = 0; i < idx.size(); ++i) {
                float x = big ? Coord(kWidth) : cx + dice_.Range(-12, 12);
                float y = big ? Coord(kHeight) : cy + dice_.Range(-12, 12);
                // Braces fix the evaluation order from left to right, so each field gets the same
                // number with every compiler. Function-call arguments would not guarantee that.
                v.push_back(TLVertex{x, y, dice_.Range(-0.1f, 1.1f), dice_.Range(0.05f, 2.0f), Color(), Specular(),
                                     dice_.Range(-2, 3), dice_.Range(-2, 3)});
            }
            EXPECT_EQ(dev_->DrawIndexedPrimitive(type, VertexType::TLVertex, v.data(), static_cast<uint32_t>(v.size()),
                                                 idx.data(), static_cast<uint32_t>(idx.size()), flags),
                      Result::Ok);
            return;
        }
        // Only untransformed vertices pass through matrices and lights, so the numbers for them
        // are drawn on this branch alone.
        Lighting();
        std::vector<Vertex> v;
        for (size_t i = 0; i < idx.size(); ++i) {
            // The normals are not scaled to unit length; they can be anything up to about 1.73
            // long.
            float nx = dice_.Range(-1, 1), ny = dice_.Range(-1, 1), nz = dice_.Range(-1, 1);
            v.push_back(Vertex{dice_.Range(-20, 20), dice_.Range(-15, 15), dice_.Range(-2, 40), nx, ny, nz,
                               dice_.Range(-2, 3), dice_.Range(-2, 3)});
        }
        EXPECT_EQ(dev_->DrawIndexedPrimitive(type, VertexType::Vertex, v.data(), static_cast<uint32_t>(v.size()),
                                             idx.data(), static_cast<uint32_t>(idx.size()), flags),
                  Result::Ok);
    }

    void Lighting() {
        ASSERT_EQ(dev_->SetTransform(TransformState::Projection, GameProjection()), Result::Ok);
        Matrix world = Matrix::Identity();
        float a = dice_.Range(-1, 1);
        // A turn about the y axis by up to one radian either way, for row vectors, with the shift
        // along z in the last row.
        world.m[0][0] = world.m[2][2] = std::cos(a);
        world.m[0][2] = -std::sin(a);
        world.m[2][0] = std::sin(a);
        world.m[3][2] = dice_.Range(0, 10);
        ASSERT_EQ(dev_->SetTransform(TransformState::World, world), Result::Ok);
        // The material and both lights are made on the first lit draw and kept for the rest of the
        // frame; later draws only change the material's values and which lights are attached.
        if (!material_) {
            material_ = d3d_.CreateMaterial();
            for (auto& l : lights_) {
                l = d3d_.CreateLight();
                LightDesc d;
                d.dx = dice_.Range(-1, 1);
                d.dy = -1;
                d.dz = dice_.Range(-1, 1);
                d.color = {dice_.Range(0, 1), dice_.Range(0, 1), dice_.Range(0, 1), 1};
                ASSERT_EQ(l->SetLight(d), Result::Ok);
            }
        }
        for (auto& l : lights_) {
            // Detaching first means that AddLight never meets a light that is still attached. The
            // result is ignored because a light may not be attached, as on the first lit draw.
            vp_->DeleteLight(l.get());
            if (dice_.Chance(60)) {
                ASSERT_EQ(vp_->AddLight(l), Result::Ok);
            }
        }
        MaterialDesc m;
        m.diffuse = {dice_.Range(0, 1), dice_.Range(0, 1), dice_.Range(0, 1), dice_.Range(0, 1)};
        m.ambient = {dice_.Range(0, 1), dice_.Range(0, 1), dice_.Range(0, 1), 1};
        m.specular = {dice_.Range(0, 1), dice_.Range(0, 1), dice_.Range(0, 1), 1};
        m.emissive = {dice_.Range(0, 0.3f), 0, dice_.Range(0, 0.3f), 0};
        m.power = dice_.Chance(50) ? 0.0f : dice_.Range(1, 30);
        ASSERT_EQ(material_->SetMaterial(m), Result::Ok);
        // Handle 0 leaves no material selected for about 15 draws in 100.
        ASSERT_EQ(dev_->SetLightState(LightState::Material, dice_.Chance(85) ? material_->Handle() : 0), Result::Ok);
        ASSERT_EQ(dev_->SetLightState(LightState::Ambient, dice_.Next()), Result::Ok);
        ASSERT_EQ(dev_->SetLightState(LightState::FogMode, dice_.Chance(60) ? kFogLinear : kFogNone), Result::Ok);
        float start = dice_.Range(0, 20);
        ASSERT_EQ(dev_->SetLightState(LightState::FogStart, FloatBits(start)), Result::Ok);
        // The end is start plus a non-negative length, so it never lies before the start, though
        // the two may coincide.
        ASSERT_EQ(dev_->SetLightState(LightState::FogEnd, FloatBits(start + dice_.Range(0, 30))), Result::Ok);
    }

    Dice dice_;
    PixelPath path_;
    int threads_;
    // Holding the textures here keeps them alive for the whole frame, since each draw may select
    // any of them again.
    std::vector<std::shared_ptr<Texture>> textures_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Light> lights_[2];
    uint32_t drawn_ = 0;
};

std::vector<uint64_t> SweepHashes(PixelPath path, int threads) {
    std::vector<uint64_t> hashes;
    uint32_t drawn = 0;
    for (int f = 0; f < kFrames; ++f) {
        // The seed depends only on the frame number, so a failing frame can be drawn alone: frame
        // 3 uses 0x5EED0003 whatever came before it.
        Sweep sweep(0x5EED0000u + static_cast<uint32_t>(f), path, threads);
        hashes.push_back(sweep.Frame());
        // Draws ask for 1 to 4 primitives, about 2.5 * 2048 = 5120 over the sweep; the check below
        // wants more than 2048 of them drawn.
        drawn += sweep.Drawn();
    }
    // Most of the primitives reach the pixels, or the sweep would prove little.
    EXPECT_GT(drawn, static_cast<uint32_t>(kFrames * kDrawsPerFrame));
    return hashes;
}

// One hexadecimal hash a line, blank lines skipped. A missing file gives an empty list, which the
// caller's size check turns into a failure.
std::vector<uint64_t> KeptHashes(const std::string& path) {
    std::vector<uint64_t> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) out.push_back(std::strtoull(line.c_str(), nullptr, 16));
    }
    return out;
}

// Drawn with the portable, SSE2 and AVX2 runs on the calling thread, and in bands on 2, 3 and
// 8 threads: the same bytes.
struct SweepCase {
    PixelPath path;
    int threads;
};
class StateSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(StateSweep, RandomStateFramesMatchTheirKeptHashes) {
    const SweepCase c = GetParam();
    if (!PixelPathRuns(c.path)) GTEST_SKIP() << "this processor does not run the path";
    const std::string path = FixturePath("state_sweep.txt");
    const std::vector<uint64_t> hashes = SweepHashes(c.path, c.threads);
    const char* update = std::getenv("VZ_UPDATE_GOLDEN");
    // Only the portable case writes the file; the others still compare during an update run. It
    // stands first in kSweepCases, so in the default order they already read the new hashes.
    if (update && std::string(update) == "1" && c.path == PixelPath::Portable) {
        std::ofstream out(path);
        for (uint64_t h : hashes) {
            // Sixteen digits and the terminator need 17 characters.
            char text[20];
            std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
            out << text << "\n";
        }
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    const std::vector<uint64_t> want = KeptHashes(path);
    // The sizes must agree before the loop indexes both lists; after that, EXPECT reports each
    // differing frame instead of stopping at the first.
    ASSERT_EQ(want.size(), hashes.size()) << "missing or short " << path;
    for (size_t i = 0; i < hashes.size(); ++i) EXPECT_EQ(hashes[i], want[i]) << "frame " << i;
}

// The first three cases compare the paths on one thread; the others keep the path fixed and vary
// the threads, so a failure shows which of the two is to blame.
const SweepCase kSweepCases[] = {{PixelPath::Portable, 1}, {PixelPath::Sse2, 1},    {PixelPath::Avx2, 1},
                                 {FastestPixelPath(), 2},  {FastestPixelPath(), 3}, {FastestPixelPath(), 8}};

std::string SweepName(const ::testing::TestParamInfo<SweepCase>& info) {
    // Indexed by the enum's value, so the names must keep the order of PixelPath and a new path
    // needs an entry here. The thread count keeps names unique when the fastest path repeats one
    // listed above.
    static const char* const kNames[] = {"Portable", "Sse2", "Avx2"};
    return std::string(kNames[static_cast<int>(info.param.path)]) + "On" + std::to_string(info.param.threads);
}

INSTANTIATE_TEST_SUITE_P(PathsAndThreads, StateSweep, ::testing::ValuesIn(kSweepCases), SweepName);

}  // namespace
}  // namespace vz_test
