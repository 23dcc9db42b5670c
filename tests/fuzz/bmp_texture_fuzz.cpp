// 8-bit BMP textures, from an archive member and from a plain file with the same bytes as its
// alpha map, loaded into each choice of texture formats: a loaded texture fits the input's bytes
// and is in the format its alpha asks for, a refusal says why once, and no member stays locked.
#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/video/display_device.h"
#include "render/texture/bmp_texture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/texture_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::DisplayDevice display;
    const std::vector<uint8_t> bmp(data, data + size);
    std::vector<uint8_t> archiveBytes;
    std::string error;
    fuzz::Require(BuildHrkArchive({{"t.bmp", bmp}}, archiveBytes, error));
    HarrikFile archive;
    fuzz::Require(archive.Open(fuzz::WriteInput(archiveBytes.data(), archiveBytes.size(), "t.hrk").c_str(), 1) == 1);
    fuzz::WriteInput(data, size, "p.bmp");
    fuzz::WriteInput(data, size, "p_Alpha.BMP");

    for (const fuzz::FormatChoice& choice : fuzz::kFormatChoices) {
        const AppState& app = fuzz::UseFormats(choice);
        for (HarrikFile* source : {&archive, static_cast<HarrikFile*>(nullptr)}) {
            MessageReportCapture reports;
            uint32_t keyEnable = 0, keyIndex = 0, hasAlpha = 0;
            CBmpTexture loader;
            auto s = loader.Load(&display, source ? "t.bmp" : "p.bmp", 0, &keyEnable, &keyIndex, &hasAlpha, source);
            loader.Release();
            fuzz::Require(archive.LockedCount() == 0);
            if (!s) {
                fuzz::Require(reports.Texts().size() == 1);
                continue;
            }
            fuzz::Require(s->Width() > 0 && s->Height() > 0);
            fuzz::Require(uint64_t(s->Width()) * uint64_t(s->Height()) <= size);
            fuzz::Require(keyIndex < 256 && (keyEnable || keyIndex == 0));
            // Only the plain file has an alpha map, and only the alpha format looks for one.
            fuzz::Require(!hasAlpha || (!source && app.alphaTextureFormat >= 0));
            const int32_t index = hasAlpha                       ? app.alphaTextureFormat
                                  : app.opaqueTextureFormat >= 0 ? app.opaqueTextureFormat
                                                                 : app.paletteTextureFormat;
            fuzz::Require(s->Format() == TextureFormatAt(index));
        }
    }
    return 0;
}
