// Pixel results of the rasteriser checked against values worked out by hand.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/device3d/span.h"
#include "tests/platform/device3d/device_fixture.h"

namespace vz_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
const uint16_t kTexWhite = 0xFFFF, kTexBlack = 0x0000, kTexRed = 0xF800, kTexBlue = 0x001F;

class PixelTest : public DeviceTest {
protected:
    void SetUp() override {
        Make(8, 8);
        ASSERT_EQ(dev_->BeginScene(), Result::Ok);
    }
    void TearDown() override { EXPECT_EQ(dev_->EndScene(), Result::Ok); }
    // 2 x 2 texture: white, black on the top row; red, blue below.
    void Use2x2(bool key = false, uint32_t keyValue = 0) {
        UseTexture(Image16(2, 2, {kTexWhite, kTexBlack, kTexRed, kTexBlue}, PixelFormat::Rgb565, key, keyValue));
    }
};

TEST_F(PixelTest, NearestFilterGivesTheTexelOfEachQuarter) {
    Use2x2();
    ASSERT_EQ(FullQuad(kWhite), Result::Ok);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint16_t want = y < 4 ? (x < 4 ? kTexWhite : kTexBlack) : (x < 4 ? kTexRed : kTexBlue);
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
    }
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(PixelTest, BilinearFilterMixesNeighbouringTexels) {
    Use2x2();
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMag, kFilterLinear), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMin, kFilterLinear), Result::Ok);
    ASSERT_EQ(FullQuad(kWhite), Result::Ok);
    // Pixel x samples texel space at x / 4 - 0.5: x = 2 is the centre of texel 0, x = 3 lies a
    // quarter towards texel 1 (weights 192 and 64 of 256: 255 * 192 / 256 = 191), and x = 0
    // lies half-way between texel 1 (wrapped) and texel 0 (127).
    struct Case {
        int x, y;
        uint16_t want;
    } cases[] = {
        {2, 2, kTexWhite},
        {3, 2, Rgb565(191, 191, 191)},  // white to black
        {2, 3, Rgb565(255, 191, 191)},  // white to red
        {6, 6, kTexBlue},
        {0, 0, Rgb565(127, 63, 127)},  // all four texels, half and half
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(PixelTest, ClampAddressingStopsAtTheEdgeTexel) {
    Use2x2();
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureMag, kFilterLinear), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::TextureAddress, kAddressClamp), Result::Ok);
    ASSERT_EQ(FullQuad(kWhite), Result::Ok);
    EXPECT_EQ(At(0, 0), kTexWhite);  // wrapping would have mixed in the far texels
    EXPECT_EQ(At(7, 7), kTexBlue);
}

TEST_F(PixelTest, ColourKeyedTexelLeavesTheTargetUntouched) {
    Use2x2(true, kTexBlack);
    Fill(0x1234);
    ASSERT_EQ(dev_->SetRenderState(RenderState::ColorKeyEnable, 1), Result::Ok);
    ASSERT_EQ(FullQuad(kWhite), Result::Ok);
    EXPECT_EQ(At(5, 1), 0x1234);  // black quarter: keyed
    EXPECT_EQ(At(1, 1), kTexWhite);
    EXPECT_EQ(At(5, 5), kTexBlue);
    // Without the key state the same texel is drawn.
    ASSERT_EQ(dev_->SetRenderState(RenderState::ColorKeyEnable, 0), Result::Ok);
    ClearZ();
    ASSERT_EQ(FullQuad(kWhite), Result::Ok);
    EXPECT_EQ(At(5, 1), kTexBlack);
}

TEST_F(PixelTest, ModulateMultipliesTexelAndVertexColour) {
    Use2x2();
    ASSERT_EQ(FullQuad(0xFF808080u), Result::Ok);
    // round(255 * 128 / 255) = 128 on every channel of the white texel.
    EXPECT_EQ(At(0, 0), Rgb565(128, 128, 128));
    EXPECT_EQ(At(7, 0), 0);
}

// A row of many runs: the colour goes on from run to run without drifting from its plane.
class LongRowTest : public DeviceTest {};

TEST_F(LongRowTest, GouraudRampFollowsItsPlaneAcrossEveryRun) {
    constexpr int kWidth = 600;
    Make(kWidth, 1);
    Device& d = *dev_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    const TLVertex v[4] = {TL(0, 0, 0.5f, 0xFF000000u), TL(kWidth, 0, 0.5f, 0xFFFF00FFu),
                           TL(kWidth, 1, 0.5f, 0xFFFF00FFu), TL(0, 1, 0.5f, 0xFF000000u)};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, 0), Result::Ok);
    ASSERT_EQ(d.EndScene(), Result::Ok);
    for (int x = 0; x < kWidth; ++x) {
        // Red and blue rise together; one 5-bit level either way is the rounding at a step.
        const double exact = 255.0 * x / kWidth;
        const int want = static_cast<int>(exact + 0.5) >> 3;
        const uint16_t got = At(x, 0);
        ASSERT_LE(std::abs((got >> 11) - want), 1) << "x " << x;
        ASSERT_EQ(got >> 11, got & 31) << "x " << x;
    }
}

TEST_F(PixelTest, AlphaBlendsTwoKnownColours) {
    struct Case {
        uint32_t src, dest;
    } cases[] = {{kBlendSrcAlpha, kBlendInvSrcAlpha}, {kBlendSrcAlpha, kBlendBothSrcAlpha}};
    for (const Case& c : cases) {
        Fill(Rgb565(0, 0, 255));
        ASSERT_EQ(dev_->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::SrcBlend, c.src), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::DestBlend, c.dest), Result::Ok);
        ASSERT_EQ(FullQuad(0x80FF0000u), Result::Ok);  // red at alpha 128 over blue
        // red: 255 * 128 / 255 = 128; blue: 255 * 127 / 255 = 127.
        EXPECT_EQ(At(3, 3), Rgb565(128, 0, 127)) << c.dest;
        ClearZ();
    }
}

TEST_F(PixelTest, FogFactorOfScreenVerticesBlendsTowardsTheFogColour) {
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::FogColor, 0x0000FF), Result::Ok);
    struct Case {
        uint32_t factor;
        uint16_t want;
    } cases[] = {{255, Rgb565(255, 0, 0)}, {127, Rgb565(127, 0, 128)}, {0, Rgb565(0, 0, 255)}};
    for (const Case& c : cases) {
        ASSERT_EQ(Quad(0, 0, 8, 8, 0.5f, 0xFFFF0000u, 0, c.factor << 24), Result::Ok);
        EXPECT_EQ(At(4, 4), c.want) << c.factor;
        ClearZ();
    }
}

TEST_F(PixelTest, ZOrderWithLessEqualAndBias) {
    ASSERT_EQ(dev_->SetRenderState(RenderState::ZEnable, 1), Result::Ok);
    const float behind = 0.5f + 0.75f / 65535.0f;  // one 16-bit step behind 0.5
    struct Case {
        uint32_t func, bias;
        float z;
        bool drawn;
    } cases[] = {
        {kCmpLessEqual, 0, 0.5f, true},                                       // equal depth passes
        {kCmpLess, 0, 0.5f, false},                                           // equal depth fails
        {kCmpLessEqual, 0, behind, false}, {kCmpLessEqual, 1, behind, true},  // the bias brings it level
        {kCmpAlways, 0, 0.9f, true},
    };
    for (const Case& c : cases) {
        ClearZ();
        ASSERT_EQ(dev_->SetRenderState(RenderState::ZFunc, kCmpLessEqual), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::ZBias, 0), Result::Ok);
        ASSERT_EQ(FullQuad(0xFFFF0000u, 0.5f), Result::Ok);
        EXPECT_EQ(ZAt16(2, 2), 32767);  // floor(0.5 * 65535)
        ASSERT_EQ(dev_->SetRenderState(RenderState::ZFunc, c.func), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::ZBias, c.bias), Result::Ok);
        ASSERT_EQ(FullQuad(0xFF00FF00u, c.z), Result::Ok);
        EXPECT_EQ(At(2, 2), c.drawn ? Rgb565(0, 255, 0) : Rgb565(255, 0, 0)) << c.func << " " << c.bias;
    }
}

TEST_F(PixelTest, CullingByWindingOnScreen) {
    const TLVertex cw[3] = {TL(0, 0, 0.5f, kWhite), TL(8, 0, 0.5f, kWhite), TL(0, 8, 0.5f, kWhite)};
    const uint16_t forward[3] = {0, 1, 2}, backward[3] = {0, 2, 1};
    struct Case {
        uint32_t mode;
        const uint16_t* order;
        bool drawn;
    } cases[] = {
        {kCullCounterClockwise, forward, true},
        {kCullCounterClockwise, backward, false},
        {kCullClockwise, forward, false},
        {kCullClockwise, backward, true},
        {kCullNone, backward, true},
    };
    for (const Case& c : cases) {
        Fill(0);
        ASSERT_EQ(dev_->SetRenderState(RenderState::CullMode, c.mode), Result::Ok);
        ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, cw, 3, c.order, 3, 0),
                  Result::Ok);
        EXPECT_EQ(At(1, 1), c.drawn ? 0xFFFF : 0) << c.mode;
    }
}

TEST_F(PixelTest, ScreenTrianglesCoverThePixelsOfTheTopLeftRule) {
    struct Case {
        float x0, y0, x1, y1, x2, y2;
        std::vector<std::string> want;
    } cases[] = {
        // Centres on the left and top edges are in, on the slanted right edge out.
        {1,
         1,
         5,
         1,
         1,
         5,
         {"........", ".####...", ".###....", ".##.....", ".#......", "........", "........", "........"}},
        // Half-pixel offsets: the same shape moved by half a pixel takes the centres inside.
        {0.5f,
         0.5f,
         4.5f,
         0.5f,
         0.5f,
         4.5f,
         {"........", ".###....", ".##.....", ".#......", "........", "........", "........", "........"}},
        // A right edge exactly through centres leaves them out.
        {2,
         0,
         6,
         0,
         6,
         4,
         {"..####..", "...###..", "....##..", ".....#..", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        Fill(0);
        const TLVertex v[3] = {TL(c.x0, c.y0, 0.5f, kWhite), TL(c.x1, c.y1, 0.5f, kWhite),
                               TL(c.x2, c.y2, 0.5f, kWhite)};
        const uint16_t idx[3] = {0, 1, 2};
        ASSERT_EQ(dev_->SetRenderState(RenderState::CullMode, kCullNone), Result::Ok);
        ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0),
                  Result::Ok);
        EXPECT_EQ(Coverage(), c.want) << c.x0 << "," << c.y0;
    }
}

TEST_F(PixelTest, TrianglesSharingAnEdgeDrawEachPixelOnce) {
    // Additive blending shows a pixel drawn twice as a brighter one.
    ASSERT_EQ(dev_->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::SrcBlend, kBlendOne), Result::Ok);
    ASSERT_EQ(dev_->SetRenderState(RenderState::DestBlend, kBlendOne), Result::Ok);
    const TLVertex v[4] = {TL(0.3f, 0.2f, 0.5f, 0xFF404040u), TL(7.7f, 1.1f, 0.5f, 0xFF404040u),
                           TL(6.4f, 7.6f, 0.5f, 0xFF404040u), TL(0.9f, 5.3f, 0.5f, 0xFF404040u)};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, 0),
              Result::Ok);
    int drawn = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (At(x, y) == 0) continue;
            ++drawn;
            EXPECT_EQ(At(x, y), Rgb565(0x40, 0x40, 0x40)) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 30);
}

TEST_F(PixelTest, UnclippedPolygonPastTheEdgesWritesOnlyTheTarget) {
    const TLVertex v[3] = {TL(-3000, -2000, 0.5f, kWhite), TL(5000, -10, 0.5f, kWhite), TL(4, 9000, 0.5f, kWhite)};
    const uint16_t idx[3] = {0, 1, 2};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3,
                                         kDrawDoNotClip | kDrawDoNotUpdateExtents),
              Result::Ok);
    EXPECT_EQ(At(0, 0), 0xFFFF);
    EXPECT_EQ(At(7, 7), 0xFFFF);
    EXPECT_TRUE(GuardsIntact());
    Rect e = dev_->Extents();
    EXPECT_EQ(e.right - e.left, 0);  // the flag kept the extents as they were
}

TEST_F(PixelTest, ScreenVerticesWithRhwAtOrBelowZeroAreDropped) {
    for (float rhw : {0.0f, -1.0f}) {
        const TLVertex v[3] = {TL(0, 0, 0.5f, kWhite, 0, 0, 0xFF000000u, rhw), TL(8, 0, 0.5f, kWhite),
                               TL(0, 8, 0.5f, kWhite)};
        const uint16_t idx[3] = {0, 1, 2};
        ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 3, idx, 3, 0),
                  Result::Ok);
        EXPECT_EQ(At(1, 1), 0) << rhw;
    }
}

TEST_F(PixelTest, ScreenLinesLeaveOutTheirLastPixel) {
    const TLVertex v[2] = {TL(1, 2, 0.5f, kWhite), TL(6, 2, 0.5f, kWhite)};
    const uint16_t idx[2] = {0, 1};
    ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::LineList, VertexType::TLVertex, v, 2, idx, 2, 0), Result::Ok);
    std::string row;
    for (int x = 0; x < 8; ++x) row += At(x, 2) ? '#' : '.';
    EXPECT_EQ(row, ".#####..");
    Stats s;
    ASSERT_EQ(dev_->GetStats(&s), Result::Ok);
    EXPECT_EQ(s.linesDrawn, 1u);
}

// Deeper Z buffers: the depth scaled in double, ordered as unsigned values past the top bit, the
// bias in steps of a 16-bit buffer; the same on every path.
class DeepZTest : public DeviceTest {
protected:
    void Start(int w, int bits, PixelPath path) {
        Make(w, 3, bits);
        ASSERT_EQ(dev_->SetPixelPath(path), Result::Ok);
        ASSERT_EQ(dev_->BeginScene(), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::ZEnable, 1), Result::Ok);
    }
    void Set(RenderState s, uint32_t v) { ASSERT_EQ(dev_->SetRenderState(s, v), Result::Ok); }
    uint32_t ZAt32(int x, int y) {
        dev_->Flush();
        return reinterpret_cast<uint32_t*>(z_.pixels + static_cast<ptrdiff_t>(y) * z_.pitch)[x];
    }
    static constexpr PixelPath kPaths[] = {PixelPath::Portable, PixelPath::Sse2, PixelPath::Avx2};
};

TEST_F(DeepZTest, FlatDepthsAndTheirOrderAcrossTheTopBit) {
    struct Case {
        float z;
        uint32_t bias, want;
    } cases[] = {
        {0.5f, 0, 2147483647u},            // floor(0.5 * (2^32 - 1)), just below the top bit
        {0.75f, 0, 3221225471u},           // past it
        {1.25f, 0, 4294967295u},           // clamped
        {0.25f, 1, 1073741823u - 65536u},  // one step of bias
        {-0.5f, 3, 0u},                    // clamped, and the bias stops at 0
    };
    for (PixelPath path : kPaths) {
        if (!PixelPathRuns(path)) continue;
        SCOPED_TRACE(static_cast<int>(path));
        Start(8, 32, path);
        Set(RenderState::ZFunc, kCmpAlways);
        for (const Case& c : cases) {
            Set(RenderState::ZBias, c.bias);
            ASSERT_EQ(FullQuad(kWhite, c.z), Result::Ok);
            EXPECT_EQ(ZAt32(3, 1), c.want) << c.z;
        }
        Set(RenderState::ZBias, 0);
        ASSERT_EQ(FullQuad(0xFFFF0000u, 0.75f), Result::Ok);
        Set(RenderState::ZFunc, kCmpLess);
        ASSERT_EQ(FullQuad(0xFF00FF00u, 0.25f), Result::Ok);  // nearer
        ASSERT_EQ(FullQuad(0xFF0000FFu, 0.9f), Result::Ok);   // behind
        EXPECT_EQ(At(3, 1), Rgb565(0, 255, 0));
        EXPECT_EQ(ZAt32(3, 1), 1073741823u);
        EXPECT_EQ(dev_->EndScene(), Result::Ok);
    }
}

TEST_F(DeepZTest, SlopedDepthsOfEveryPathAreThoseOfThePortableRuns) {
    constexpr int kW = 37;  // runs of 16 and groups of 4 and 8 with a tail
    for (int bits : {24, 32}) {
        std::vector<uint32_t> portable;
        for (PixelPath path : kPaths) {
            if (!PixelPathRuns(path)) continue;
            SCOPED_TRACE(bits * 10 + static_cast<int>(path));
            Start(kW, bits, path);
            // From in front of the near plane to past the far one: clamped at both ends.
            const TLVertex v[4] = {TL(0, 0, -0.25f, kWhite), TL(kW, 0, 1.25f, kWhite), TL(kW, 3, 1.25f, kWhite),
                                   TL(0, 3, -0.25f, kWhite)};
            const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
            ASSERT_EQ(dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, 0),
                      Result::Ok);
            std::vector<uint32_t> row;
            for (int x = 0; x < kW; ++x) row.push_back(ZAt32(x, 1));
            EXPECT_EQ(dev_->EndScene(), Result::Ok);
            EXPECT_EQ(row.front(), 0u);
            EXPECT_EQ(row.back(), bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu);
            EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
            if (path == PixelPath::Portable) {
                portable = row;
            } else {
                EXPECT_EQ(row, portable);
            }
        }
    }
}

// A run shorter than a vector group reads and writes back whole groups where its row holds
// them: the pixels and depths after it, and at the row's end, stay as they were on every path.
TEST_F(DeepZTest, ShortRunsLeaveTheRestOfTheirRowAsItWas) {
    constexpr int kW = 21;
    auto before = [](int x, int y) { return static_cast<uint16_t>(0x1000 + y * 64 + x); };
    for (PixelPath path : kPaths) {
        if (!PixelPathRuns(path)) continue;
        Start(kW, 16, path);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < kW; ++x) {
                At(x, y) = before(x, y);
                reinterpret_cast<uint16_t*>(z_.pixels + static_cast<ptrdiff_t>(y) * z_.pitch)[x] = 0xF000 + x;
            }
        }
        // Runs of 1 to 9 pixels from x = 2, and one to the row's end past the last whole group.
        struct Span {
            int x0, x1;
        } spans[] = {{2, 3}, {2, 5}, {2, 9}, {2, 11}, {15, kW}};
        for (const Span& sp : spans) {
            SCOPED_TRACE(static_cast<int>(path) * 100 + sp.x1 - sp.x0);
            ASSERT_EQ(Quad(static_cast<float>(sp.x0), 1, static_cast<float>(sp.x1), 2, 0.25f, kWhite), Result::Ok);
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= sp.x0 && x < sp.x1;
                EXPECT_EQ(At(x, 1), inside ? 0xFFFF : before(x, 1)) << x;
                EXPECT_EQ(ZAt16(x, 1), inside ? 16383 : 0xF000 + x) << x;
                At(x, 1) = before(x, 1);
                reinterpret_cast<uint16_t*>(z_.pixels + z_.pitch)[x] = static_cast<uint16_t>(0xF000 + x);
            }
        }
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(At(x, 0), before(x, 0));
            EXPECT_EQ(At(x, 2), before(x, 2));
        }
        EXPECT_TRUE(GuardsIntact());
        EXPECT_EQ(dev_->EndScene(), Result::Ok);
    }
}

// A triangle that reaches to the eye gives a run whose texture coordinates lie at the two ends
// of the fixed-point range: the step between them still comes out right, on both set-up paths.
TEST(RunCoordinates, EndsAtTheTwoEndsOfTheFixedPointRangeStillGiveTheirStep) {
    platform::device3d::raster::Level level;
    level.w = level.h = 64;
    level.wm = level.hm = 63;
    const int64_t low = int64_t{-32768} * 65536, high = int64_t{32767} * 65536;
    for (int n : {8, 3, 1}) {
        SCOPED_TRACE(n);
        int32_t u, v, du, dv, vu, vv, vdu, vdv;
        platform::device3d::raster::RunCoords<false>(false, level, -1e9, 1e9, 1e9, -1e9, n, u, v, du, dv);
        platform::device3d::raster::RunCoords<true>(false, level, -1e9, 1e9, 1e9, -1e9, n, vu, vv, vdu, vdv);
        EXPECT_EQ(u, low);
        EXPECT_EQ(v, high);
        EXPECT_EQ(du, std::min<int64_t>((high - low) / n, INT32_MAX));
        EXPECT_EQ(dv, std::max<int64_t>((low - high) / n, INT32_MIN));
        EXPECT_EQ(vu, u);
        EXPECT_EQ(vv, v);
        EXPECT_EQ(vdu, du);
        EXPECT_EQ(vdv, dv);
    }
}

}  // namespace
}  // namespace vz_test
