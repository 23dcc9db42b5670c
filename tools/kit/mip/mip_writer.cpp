/*
 * Turns a texture header and its texels into the bytes of a ".MIP" file, and can derive the
 * smaller levels from the largest one. Both paths start from the same list of level sizes, which
 * also vets the header, so a chain made by the filter has the texel count the writer expects.
 */
#include "tools/kit/mip/mip_writer.h"

#include <algorithm>

namespace {

// A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 leaves 64. The lower bound
// keeps out 0, which would pass that test.
bool Side(uint32_t v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; }

void PutBE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

bool MipLevelSizes(const MipPicture& p, std::vector<std::pair<int32_t, int32_t>>& sizes, std::string& error) {
    sizes.clear();
    if (p.format != 10 && p.format != 12 && p.format != 16) {
        error = "pixel format code must be 10, 12 or 16";
        return false;
    }
    if (!Side(p.smallest) || !Side(p.largest) || p.smallest > p.largest) {
        error = "level sides must be powers of two from 1 to 256, the smallest not above the largest";
        return false;
    }
    if (p.aspect > 6) {
        error = "aspect code must be 0 to 6";
        return false;
    }
    static constexpr uint32_t kWidthShift[7] = {0, 0, 0, 0, 1, 2, 3};
    static constexpr uint32_t kHeightShift[7] = {3, 2, 1, 0, 0, 0, 0};
    // Aspect 1 with a largest side of 64 gives 64 x 16. A small side can shift away entirely: 4 >>
    // 3 is 0, which is refused below.
    int32_t w = int32_t(p.largest >> kWidthShift[p.aspect]), h = int32_t(p.largest >> kHeightShift[p.aspect]);
    if (w == 0 || h == 0) {
        error = "the aspect leaves the largest level without a side";
        return false;
    }
    // Halving s meets the smallest side exactly, as both are powers of two. A side stops at 1
    // while s goes on: 16 x 4 is followed by 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    for (uint32_t s = p.largest;; s >>= 1) {
        sizes.emplace_back(w, h);
        if (s == p.smallest) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return true;
}

bool BuildMip(const MipPicture& p, std::vector<uint8_t>& out, std::string& error) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    if (!MipLevelSizes(p, sizes, error)) return false;
    size_t texels = 0;
    for (const auto& [w, h] : sizes) texels += size_t(w) * size_t(h);
    if (p.texels.size() != texels) {
        error = "texel count does not match the levels: " + std::to_string(p.texels.size()) + " for " +
                std::to_string(texels);
        return false;
    }
    const int bytes = p.format < 16 ? 2 : 4;
    if (bytes == 2 && std::any_of(p.texels.begin(), p.texels.end(), [](uint32_t v) { return v > 0xFFFF; })) {
        error = "a 16-bit format holds texels of 16 bits";
        return false;
    }
    // Reached only after the checks, so a refused picture leaves `out` as it was.
    out.assign({'M', 'i', 'p'});
    for (uint32_t word : {p.unusedWord, p.format, p.smallest, p.largest, p.aspect}) PutBE(out, word, 4);
    for (uint32_t v : p.texels) PutBE(out, v, bytes);
    return true;
}

bool MipChainFrom(const std::vector<uint32_t>& top, MipPicture& p, std::string& error) {
    p.format = 16;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    if (!MipLevelSizes(p, sizes, error)) return false;
    if (top.size() != size_t(sizes[0].first) * size_t(sizes[0].second)) {
        error = "the top level does not match the largest level's size";
        return false;
    }
    p.texels = top;
    std::vector<uint32_t> level = top;
    for (size_t i = 1; i < sizes.size(); ++i) {
        const auto [pw, ph] = sizes[i - 1];
        const auto [w, h] = sizes[i];
        std::vector<uint32_t> next(size_t(w) * size_t(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The up to four texels below this one, channel by channel, rounded.
                uint32_t sum[4] = {}, n = 0;
                // A side already at 1 stays 1 in the next level, so one texel is read along it; a
                // longer side is even, so its second texel exists.
                for (int32_t dy = 0; dy < (ph > 1 ? 2 : 1); ++dy)
                    for (int32_t dx = 0; dx < (pw > 1 ? 2 : 1); ++dx) {
                        const uint32_t v =
                            level[size_t(y * (ph > 1 ? 2 : 1) + dy) * size_t(pw) + size_t(x * (pw > 1 ? 2 : 1) + dx)];
                        for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 255;
                        ++n;
                    }
                uint32_t v = 0;
                // Adding n / 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and (42 + 2) / 4 is
                // 11. The mean stays within 255, so no channel spills into the next.
                for (int c = 0; c < 4; ++c) v |= ((sum[c] + n / 2) / n) << (8 * c);
                next[size_t(y) * size_t(w) + size_t(x)] = v;
            }
        p.texels.insert(p.texels.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return true;
}
