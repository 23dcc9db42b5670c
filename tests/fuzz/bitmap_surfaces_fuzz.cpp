// BMP pictures drawn into surfaces: as an archive member, and as a file.
#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "platform/video/display_device.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A loaded picture's rows must all have been in the bytes.
void RequireFits(const std::shared_ptr<platform::Surface>& surface, size_t size) {
    // A refused picture gives no surface, which is allowed.
    if (!surface) return;
    fuzz::Require(surface->Width() > 0 && surface->Height() > 0);
    // At one bit per pixel a byte holds eight pixels, so a 100-byte input may give at most 800.
    // The sides are widened before multiplying so the product cannot overflow 32 bits.
    fuzz::Require(uint64_t(surface->Width()) * uint64_t(surface->Height()) <= uint64_t(size) * 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::DisplayDevice display;
    const std::vector<uint8_t> bmp(data, data + size);
    std::vector<uint8_t> archiveBytes;
    std::string error;
    fuzz::Require(BuildHrkArchive({{"pic.bmp", bmp}}, archiveBytes, error));
    HarrikFile archive;
    // The archive was built just above, so failing to open is an error here, whatever the
    // picture's bytes are.
    fuzz::Require(archive.Open(fuzz::WriteInput(archiveBytes.data(), archiveBytes.size(), "b.hrk").c_str(), 1) == 1);
    MessageReportCapture reports;
    auto member = LoadBitmapSurface(&display, "Art\\pic.bmp", 0, 0, &archive);
    // A refusal must leave at least one report; a silent null fails.
    fuzz::Require(member || !reports.Texts().empty());
    // Checked whether or not the load worked, so an early exit that leaves the member locked is
    // caught.
    fuzz::Require(archive.LockedCount() == 0);
    RequireFits(member, size);
    RequireFits(LoadBitmapImageSurface(&display, fuzz::WriteInput(data, size, "d.bmp").c_str(), 0, 0), size);
    return 0;
}
