// The texture maps: data/Textures/textures.txt describes each texture, drawn here from integer
// patterns (so every machine draws the same texels) into "SkyrendData\TextureMaps.hrk" with
// the alpha maps, the .MIP images and the scrambled preload list "TexturesToPreLoad.txt".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/runtime.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/bmp/bmp_writer.h"
#include "tools/kit/mip/mip_writer.h"

namespace {

// One block of the source, opened by a "texture" line that sets everything down to the seed; the
// lines after it add colours, alphas and flags. A texel holds an index, so `colours` and `alpha`
// are two palettes read by the same index.
struct TextureSource {
    int line = 0;
    std::string name;
    int32_t width = 0, height = 0;
    std::string pattern;
    uint32_t seed = 0;
    std::vector<uint32_t> colours;  // 0x00RRGGBB
    std::vector<uint32_t> alpha;
    bool mip = false, preload = false;
};

// The last branch of Draw takes whatever the earlier ones don't name, which is "bands", so a name
// added here without its own branch there would be drawn as bands.
const char* const kPatterns[] = {"waves", "noise", "stripes", "net", "bands", "burst"};

// Accepts the next word when strtol consumes the whole of it, so "12x" fails at the x. The word is
// used up and `out` may be overwritten even when the result is false.
bool Number(std::istringstream& in, long low, long high, long& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return end && *end == '\0' && !word.empty() && out >= low && out <= high;
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// the bit test, so the lower bound keeps it out.
bool PowerOfTwoSide(int32_t v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; }

// The texture's own checks, made once its block is complete; the message names its line.
bool CheckTexture(const TextureSource& t, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(t.line) + ": " + t.name + ": " + why;
        return false;
    };
    // Draw takes remainders by one less than the number of colours for stripes and nets, so a
    // single colour would divide by zero there.
    if (t.colours.size() < 2) return fail("needs at least two colours");
    // Draw writes index 0 for the holes of a net and for the outside of a burst, so these two
    // patterns reserve it.
    const bool holes = t.pattern == "net" || t.pattern == "burst";
    for (size_t i = 0; i < t.colours.size(); ++i) {
        const bool black = t.colours[i] == 0;
        if (holes && i == 0 && !black) return fail("the first colour of a " + t.pattern + " is its pure black holes");
        if (black && !(holes && i == 0)) return fail("pure black is only the transparent colour of a net or a burst");
    }
    if (!t.alpha.empty() && t.alpha.size() != t.colours.size()) return fail("needs one alpha per colour");
    // MipImage passes the width alone as the largest side, so the height has to match it.
    if (t.mip && (!PowerOfTwoSide(t.width) || t.width != t.height))
        return fail("a .MIP image needs equal power-of-two sides up to 256");
    return true;
}

// Works on the last element of `out`, the open block. A block can be judged only when nothing more
// can join it, so CheckTexture runs when the next "texture" line arrives and once more after the
// loop. On failure `out` may still hold the blocks read so far.
bool ParseTextures(const std::string& text, std::vector<TextureSource>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string word;
        // Blank lines and comments are skipped but still counted, so messages name the line an
        // editor shows.
        if (!(in >> word) || word[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // The other words write to out.back(), which must not be called on an empty vector.
        if (word != "texture" && out.empty()) return fail("\"" + word + "\" before the first texture");
        long a = 0, b = 0, c = 0;
        if (word == "texture") {
            if (!out.empty() && !CheckTexture(out.back(), error)) return false;
            TextureSource t;
            t.line = number;
            if (!(in >> t.name) || t.name.find('.') == std::string::npos) return fail("a texture needs a file name");
            // The checks run left to right, so `a` is the width and `b` the height. The limit of
            // 256 also keeps the integer products in Draw well inside 32 bits.
            if (!Number(in, 4, 256, a) || a % 4 != 0 || !Number(in, 1, 256, b))
                return fail("width 4 to 256 in steps of 4, height 1 to 256");
            t.width = int32_t(a);
            t.height = int32_t(b);
            if (!(in >> t.pattern) ||
                std::find(std::begin(kPatterns), std::end(kPatterns), t.pattern) == std::end(kPatterns))
                return fail("unknown pattern");
            if (!Number(in, 0, 0x7FFFFFFF, a)) return fail("a texture needs a seed");
            t.seed = uint32_t(a);
            out.push_back(t);
        } else if (word == "colour") {
            if (!Number(in, 0, 255, a) || !Number(in, 0, 255, b) || !Number(in, 0, 255, c))
                return fail("a colour is red, green and blue, 0 to 255");
            if (out.back().colours.size() == 256) return fail("at most 256 colours");
            // Red 255, green 128 and blue 0 pack to 0xFF8000.
            out.back().colours.push_back(uint32_t(a << 16 | b << 8 | c));
        } else if (word == "alpha") {
            while (Number(in, 0, 255, a)) out.back().alpha.push_back(uint32_t(a));
            if (!in.eof()) return fail("alphas are 0 to 255");
        } else if (word == "mip") {
            out.back().mip = true;
        } else if (word == "preload") {
            out.back().preload = true;
        } else {
            return fail("unknown word \"" + word + "\"");
        }
        if (in >> word) return fail("more than the line takes: \"" + word + "\"");
    }
    if (out.empty()) {
        error = "no textures";
        return false;
    }
    // No "texture" line follows the last block, so its check happens here.
    return CheckTexture(out.back(), error);
}

// A triangle wave of the period, 0 up to period / 2 and back.
int32_t Tri(int32_t v, int32_t period) { return std::abs(v % period - period / 2); }

// Random values on a lattice every `step` texels, wrapping, blended between the lattice points:
// a tileable noise of 0 to 255.
std::vector<int32_t> LatticeNoise(int32_t w, int32_t h, int32_t step) {
    // A side shorter than the step still gets one lattice point: 4 / 8 is 0, raised to 1.
    const int32_t lw = std::max(1, w / step), lh = std::max(1, h / step);
    std::vector<int32_t> lattice(size_t(lw) * size_t(lh));
    for (int32_t& v : lattice) v = platform::Rand() % 256;
    std::vector<int32_t> out(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t gx = x / step, gy = y / step, fx = x % step, fy = y % step;
            // The remainders send the neighbour past the last lattice point back to the first.
            // This keeps the index in range and lets the opposite edges meet when the side is a
            // multiple of the step.
            auto at = [&](int32_t i, int32_t j) { return lattice[size_t(j % lh) * size_t(lw) + size_t(i % lw)]; };
            // The two weights add up to `step`. With step 8 and fx 2, points of 100 and 200 give
            // 100 * 6 + 200 * 2 = 1000, which is 125 once divided by 8; the blend down the column
            // adds a second factor, hence the division by step * step.
            const int32_t top = at(gx, gy) * (step - fx) + at(gx + 1, gy) * fx;
            const int32_t bottom = at(gx, gy + 1) * (step - fx) + at(gx + 1, gy + 1) * fx;
            out[size_t(y) * size_t(w) + size_t(x)] = (top * (step - fy) + bottom * fy) / (step * step);
        }
    return out;
}

// The palette index of every texel, top row first.
std::vector<uint32_t> Draw(const TextureSource& t) {
    // Seeding for each texture makes its picture independent of the textures before it. The order
    // and number of Rand calls below are part of the result: adding or moving one changes the
    // texels.
    platform::SRand(t.seed);
    const int32_t w = t.width, h = t.height, n = int32_t(t.colours.size());
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    auto set = [&](int32_t x, int32_t y, int32_t index) { px[size_t(y) * size_t(w) + size_t(x)] = uint32_t(index); };
    if (t.pattern == "waves") {
        // Tri of x bends the rows and the outer Tri makes the crests. At x 16, y 0 the inner wave
        // is 0 and the outer is 8, so (16 + 16) / 5 is 6, which is colour 2 of 4.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) set(x, y, (x + 2 * Tri(y + Tri(x, 32) / 2, 16)) / 5 % n);
    } else if (t.pattern == "noise") {
        const std::vector<int32_t> noise = LatticeNoise(w, h, 8);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The grain adds -24 to 23. The clamp to 255 keeps the index below n: with 4
                // colours, 255 * 4 / 256 is 3.
                const int32_t v =
                    std::clamp(noise[size_t(y) * size_t(w) + size_t(x)] + platform::Rand() % 48 - 24, 0, 255);
                set(x, y, v * n / 256);
            }
    } else if (t.pattern == "stripes") {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool edge = x < 2 || x >= w - 2;
                // Measured in half texels, so that the dash sits evenly about the middle: a width
                // of 64 marks columns 30 to 33. It shows for eight rows and pauses for eight. The
                // last colour is kept for these markings and the edges.
                const bool centre = std::abs(2 * x + 1 - w) < 4 && y / 8 % 2 == 0;
                set(x, y, edge || centre ? n - 1 : platform::Rand() % (n - 1));
            }
    } else if (t.pattern == "net") {
        // Blotches: each texel takes the colour of the nearest of a dozen centres (the texture
        // wraps), with square holes on a grid.
        struct Centre {
            int32_t x, y, index;
        };
        std::vector<Centre> centres;
        // Braces evaluate left to right, which fixes x as the first random value and y as the
        // second. The index runs through 1 to n - 1 and leaves 0 to the holes.
        for (int i = 0; i < 12; ++i) centres.push_back({platform::Rand() % w, platform::Rand() % h, 1 + i % (n - 1)});
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                int32_t best = 0, bestDistance = 0x7FFFFFFF;
                for (const Centre& c : centres) {
                    // The shorter way round the wrapping texture: at width 64, columns 2 and 60
                    // are 6 apart, not 58.
                    const int32_t dx = std::min(std::abs(x - c.x), w - std::abs(x - c.x));
                    const int32_t dy = std::min(std::abs(y - c.y), h - std::abs(y - c.y));
                    // The strict comparison gives a tie to the earlier centre.
                    if (dx * dx + dy * dy < bestDistance) {
                        bestDistance = dx * dx + dy * dy;
                        best = c.index;
                    }
                }
                set(x, y, x % 16 < 3 && y % 16 < 3 ? 0 : best);
            }
    } else if (t.pattern == "burst") {
        // A round puff with a ragged rim on the transparent first colour; the other colours
        // run from its heart to the rim. Squared distances from the middle: 256 on the inscribed
        // ellipse.
        const std::vector<int32_t> noise = LatticeNoise(w, h, 8);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
                const int32_t distance = dx * dx * 256 / (w * w) + dy * dy * 256 / (h * h);
                // The noise moves the rim between 150 and 277. With 5 colours, a distance of 100
                // and a rim of 200 give 1 + 100 * 4 / 200, index 3.
                const int32_t rim = 150 + noise[size_t(y) * size_t(w) + size_t(x)] / 2;
                set(x, y, distance >= rim ? 0 : 1 + std::min(n - 2, distance * (n - 1) / rim));
            }
    } else {
        // Horizontal bands of about equal height: with 4 colours and 256 rows, row 64 starts
        // colour 1 and row 255 has colour 3.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) set(x, y, y * n / h);
    }
    return px;
}

// The palette is a separate argument so that the same pixels can be written once with the colours
// and once with the alphas.
bool Picture(const TextureSource& t, const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& palette,
             std::vector<uint8_t>& out, std::string& error) {
    BmpPicture p;
    p.width = t.width;
    p.height = t.height;
    p.palette = palette;
    p.pixels = pixels;
    return BuildBmp(p, out, error);
}

// The whole chain in 5-6-5, averaged down from the texture's colours.
bool MipImage(const TextureSource& t, const std::vector<uint32_t>& pixels, std::vector<uint8_t>& out,
              std::string& error) {
    std::vector<uint32_t> top;
    for (uint32_t i : pixels) top.push_back(0xFF000000u | t.colours[i]);
    MipPicture p;
    p.smallest = 1;
    p.largest = uint32_t(t.width);
    p.aspect = 3;
    if (!MipChainFrom(top, p, error)) return false;
    // Packing comes after the averaging, which needs the full eight bits of each channel. The top
    // five, six and five bits are kept: 0xFF8000 becomes 31, 32 and 0, or 0xFC00.
    for (uint32_t& v : p.texels) v = ((v >> 19) & 0x1F) << 11 | ((v >> 10) & 0x3F) << 5 | ((v >> 3) & 0x1F);
    p.format = 10;
    return BuildMip(p, out, error);
}

}  // namespace

// Builds all members in memory and writes the archive last, so a texture that fails stops the step
// before WriteHrkArchive is called.
bool BuildTextures(const DataKitContext& context) {
    const std::string sourcePath = context.Source("Textures/textures.txt");
    std::string source, error;
    std::vector<TextureSource> textures;
    ScrambleKey key;
    if (!context.ReadSource("Textures/textures.txt", source)) return false;
    if (!ParseTextures(source, textures, error) || !ArchiveScrambleKey(key, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", sourcePath.c_str(), error.c_str());
        return false;
    }
    std::vector<HrkMember> members;
    std::string preload = "begin\n";
    for (const TextureSource& t : textures) {
        const std::vector<uint32_t> pixels = Draw(t);
        // The alpha map's name is cut at the first dot and the .MIP name at the last: "a.b.BMP"
        // gives "a_Alpha.BMP" and "a.b.MIP".
        const std::string stem = t.name.substr(0, t.name.find('.'));
        HrkMember image{t.name, {}};
        bool ok = Picture(t, pixels, t.colours, image.data, error);
        members.push_back(std::move(image));
        // Testing `ok` first skips the later images after a failure, so `error` keeps the message
        // of the one that failed.
        if (ok && !t.alpha.empty()) {
            // The alpha map's palette gives each colour's alpha as its blue.
            HrkMember alpha{stem + "_Alpha.BMP", {}};
            ok = Picture(t, pixels, t.alpha, alpha.data, error);
            members.push_back(std::move(alpha));
        }
        if (ok && t.mip) {
            HrkMember mip{t.name.substr(0, t.name.rfind('.')) + ".MIP", {}};
            ok = MipImage(t, pixels, mip.data, error);
            members.push_back(std::move(mip));
        }
        if (!ok) {
            std::fprintf(stderr, "datakit: %s: line %d: %s: %s\n", sourcePath.c_str(), t.line, t.name.c_str(),
                         error.c_str());
            return false;
        }
        // The list names the picture itself, not its alpha map or .MIP image.
        if (t.preload) preload += t.name + "\n";
    }
    preload += "end\n";
    members.push_back(
        {"TexturesToPreLoad.txt", ScrambleText(std::vector<uint8_t>(preload.begin(), preload.end()), key)});
    if (!WriteHrkArchive(context.Out("SkyrendData/TextureMaps.hrk"), std::move(members), error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return false;
    }
    return true;
}
