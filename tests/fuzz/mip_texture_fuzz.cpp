// .MIP textures read into a chain from a plain file and loaded from an archive member into each
// choice of texture formats, whole and reduced: the chain's levels lie within its texels, which
// the input held, and a loaded texture's levels halve down from a first level that fits the input.
#include <algorithm>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/texture/mip_texture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/texture_formats.h"

// Takes the same bytes down two paths. The first reads them as a plain file and checks the chain's
// layout in memory; the second packs them into one archive, kept open while each format choice is
// loaded at both shifts, and walks the surfaces that come back. Either path may refuse the input,
// with at most one report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::DisplayDevice display;
    {
        MessageReportCapture reports;
        CMipChain chain;
        fuzz::WriteInput(data, size, "p.MIP");
        if (ReadMipFile("p.MIP", &chain)) {
            fuzz::Require(chain.levelCount >= 1 && chain.levelCount <= CMipChain::kMaxLevels);
            fuzz::Require(chain.dataSize == chain.data.size() && chain.dataSize <= size);
            // Levels must lie end to end without gaps: after a 4 x 4 level at 2 bytes per texel,
            // end is 32, so the next must start at 32, and the last must finish at dataSize.
            uint64_t end = 0;
            for (int32_t l = 0; l < chain.levelCount; ++l) {
                const uint64_t at = uint64_t(chain.levels[l] - chain.data.data());
                fuzz::Require(at == end && chain.LevelWidth(l) >= 1 && chain.LevelHeight(l) >= 1);
                end = at + uint64_t(chain.LevelWidth(l)) * uint64_t(chain.LevelHeight(l)) * chain.BytesPerTexel();
            }
            fuzz::Require(end == chain.dataSize);
        } else {
            fuzz::Require(reports.Texts().size() <= 1);
        }
    }

    const std::vector<uint8_t> mip(data, data + size);
    std::vector<uint8_t> archiveBytes;
    std::string error;
    fuzz::Require(BuildHrkArchive({{"t.MIP", mip}}, archiveBytes, error));
    HarrikFile archive;
    fuzz::Require(archive.Open(fuzz::WriteInput(archiveBytes.data(), archiveBytes.size(), "t.hrk").c_str(), 1) == 1);
    for (const fuzz::FormatChoice& choice : fuzz::kFormatChoices) {
        fuzz::UseFormats(choice);
        for (uint32_t shift : {0u, 2u}) {
            MessageReportCapture reports;
            uint32_t keyEnable = 0, hasAlpha = 0, levels = 0;
            auto s = LoadMipTexture(&display, "t.bmp", shift, &keyEnable, &hasAlpha, &levels, &archive);
            // Checked before the null test, so a refused texture must release its archive member
            // too.
            fuzz::Require(archive.LockedCount() == 0);
            if (!s) {
                fuzz::Require(reports.Texts().size() <= 1);
                continue;
            }
            fuzz::Require(uint64_t(s->Width()) * uint64_t(s->Height()) * 2 <= size);
            uint32_t count = 0;
            // Doubled so the first level passes the halving test against itself: width 8 gives 16
            // / 2 = 8, then 4 is expected. A side of 1 stays 1.
            int32_t w = s->Width() * 2, h = s->Height() * 2;
            for (std::shared_ptr<platform::Surface> level = s; level;) {
                fuzz::Require(level->Width() == std::max(1, w / 2) && level->Height() == std::max(1, h / 2));
                w = level->Width();
                h = level->Height();
                ++count;
                // Starts null on each pass, so the walk ends when no further level is attached.
                std::shared_ptr<platform::Surface> next;
                level->GetAttachedSurface(platform::kCapsMipMap, &next);
                level = next;
            }
            fuzz::Require(count == levels && levels >= 1);
        }
    }
    return 0;
}
