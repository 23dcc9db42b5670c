/*
 * Draws the two readout lines into small off-screen surfaces when their text changes, then copies
 * those surfaces onto the back buffer with black as the transparent colour. CreateReadoutBuffers
 * has to run before anything shows; without buffers the update calls do nothing and still return
 * 1. CountFrame measures once per 100 calls against the baseline that ResetFrameRateCounter or the
 * previous measurement left, and redraws the rate line if it is switched on. BlitReadouts works
 * only from the surfaces and the text sizes kept in the shared ReadoutState, so size and drawn
 * text must change together.
 */
#include "app/frame/readouts.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/frame/frame_state.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "platform/base/float_convert.h"
#include "platform/base/runtime.h"

ReadoutState& Readouts() { return Frame().readouts; }

namespace {

// Renders one line of yellow text on black (black is the buffers' transparent colour) and
// keeps the size it took.
void DrawLine(platform::Surface& buffer, const std::string& text, platform::Size* size) {
    ReadoutState& r = Readouts();
    std::unique_ptr<platform::DeviceContext> dc;
    // Without a device context both the old picture and the old size stay, so the two still match.
    if (platform::Failed(buffer.GetDC(&dc)) || !dc) return;
    dc->SelectFont(r.hReadoutFont.get());
    dc->SetTextColor(platform::MakeColorRef(255, 255, 0));
    dc->SetBkColor(platform::MakeColorRef(0, 0, 0));
    dc->SetBkMode(platform::kBkOpaque);
    platform::Size extent;
    // Empty text gets width 0, which BlitReadouts takes as nothing to show. If the measurement
    // fails, the previous size is used again.
    if (dc->GetTextExtent(text, &extent)) *size = text.empty() ? platform::Size{0, extent.cy} : extent;
    // Only this rectangle is repainted. A shorter line leaves old pixels to its right, but they
    // are never seen because the blit copies no more than the same size.
    const platform::Rect rect{0, 0, size->cx, size->cy};
    dc->ExtTextOut(0, 0, platform::kTextOpaque | platform::kTextClipped, &rect, text);
    buffer.ReleaseDC(dc);
}

// Returns 1 on success and 0 after reporting the failure. A surface whose colour key could not be
// set remains in out, and the caller drops it with ReleaseReadoutBuffers.
int MakeBuffer(platform::Size size, std::shared_ptr<platform::Surface>* out, const char* failure) {
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsOffscreenPlain;
    // A side of 0 is raised to 1, so an empty extent still asks for a real surface.
    desc.width = std::max(size.cx, 1);
    desc.height = std::max(size.cy, 1);
    platform::VideoResult res = D3DAppCreateSurface(desc, out);
    if (platform::Succeeded(res)) {
        const platform::ColorKey black{0, 0};
        res = (*out)->SetColorKey(platform::kKeySrcBlt, &black);
    }
    if (platform::Failed(res)) {
        MessageReport(failure, D3DAppErrorToString(res));
        return 0;
    }
    return 1;
}

// x centres a line of the given width, the classic way: (client - width - 1) / 2, truncated.
int32_t CentredX(int32_t clientWidth, int32_t textWidth) { return int32_t(double(clientWidth - textWidth - 1) * 0.5); }

// Returns false when there is no back buffer or the copy fails. When rects is full the line is
// still drawn and counts as a success, but its rectangle is not recorded.
bool BlitLine(platform::Surface& buffer, platform::Size size, int32_t x, int32_t y, int32_t* count,
              platform::Rect* rects) {
    const D3DAppInfo& info = Frame().info;
    if (!info.lpBackBuffer) return false;
    const platform::Rect source{0, 0, size.cx, size.cy};
    const platform::VideoResult res =
        info.lpBackBuffer->BltFast(x, y, &buffer, &source, platform::kFastSrcColorKey | platform::kFastWait);
    if (platform::Failed(res)) return false;
    if (*count < D3DAPP_MAXCLEARRECTS) rects[(*count)++] = {x, y, x + size.cx, y + size.cy};
    return true;
}

// The triangles the 3-D device has drawn since it was made; 0 without a device.
uint32_t DeviceTriangles() {
    platform::device3d::Stats stats;
    if (Frame().info.lpD3DDevice) Frame().info.lpD3DDevice->GetStats(&stats);
    return stats.trianglesDrawn;
}

}  // namespace

// Dropping the buffers is enough to hide the readouts, since drawing and blitting both test them.
// The counters and switches are left as they were.
void ReleaseReadoutBuffers() {
    ReadoutState& r = Readouts();
    r.lpFrameRateBuffer.reset();
    r.lpInfoBuffer.reset();
    r.hReadoutFont.reset();
}

int CreateReadoutBuffers() {
    ReadoutState& r = Readouts();
    const D3DAppInfo& info = Frame().info;
    ReleaseReadoutBuffers();
    // The height follows the client width when the buffers are made: 640 gives 24, while exactly
    // 600 gives 12. A later change of size needs the buffers made again.
    r.hReadoutFont = platform::Font::Create("Arial", info.szClient.cx > 600 ? 24 : 12, 0, platform::kWeightNormal);
    if (!r.hReadoutFont) {
        MessageReport("Could not create the readout font.\n%s", platform::Font::LastError().c_str());
        return 0;
    }
    // These sample strings fix the surface sizes. The same fields are then overwritten by DrawLine
    // with the size of the real text, so the samples need to be at least as wide as any line drawn
    // later.
    r.szFrameRateText = r.hReadoutFont->Extent("000.00 fps 00000000.00 tps 0000.00 mppps");
    r.szInfoText = r.hReadoutFont->Extent("000x000x00 (MONO) 0000");
    if (!MakeBuffer(r.szFrameRateText, &r.lpFrameRateBuffer, "Could not create frame rate buffer.\n%s")) {
        ReleaseReadoutBuffers();
        return 0;
    }
    // Zero rates give an empty line, so the new surface is cleared to width 0 and the frame rate
    // stays hidden until a measurement redraws it.
    UpdateFrameRateBuffer(0.0f, 0);
    if (!MakeBuffer(r.szInfoText, &r.lpInfoBuffer, "Could not create info buffer.\n%s")) {
        ReleaseReadoutBuffers();
        return 0;
    }
    UpdateInfoBuffer();
    return 1;
}

int UpdateFrameRateBuffer(float frameRate, int32_t trianglesPerSecond) {
    ReadoutState& r = Readouts();
    if (!r.lpFrameRateBuffer) return 1;
    DrawLine(*r.lpFrameRateBuffer, FrameRateText(frameRate, trianglesPerSecond), &r.szFrameRateText);
    return 1;
}

std::string FrameRateText(float frameRate, int32_t trianglesPerSecond) {
    std::string fps, tps;
    if (frameRate > 0.0f) {
        // The rate is split as whole hundredths: 62.5 becomes 6250 and prints as "62.50 fps". The
        // upper clamp keeps both parts within int. A rate of zero or less leaves its part out
        // altogether.
        const int64_t hundredths = platform::TruncateClamped<int64_t>(frameRate * 100.0, 0, 99999999, 0);
        fps = platform::FormatString("%d.%02d fps   ", int(hundredths / 100), int(hundredths % 100));
    }
    if (trianglesPerSecond > 0) tps = platform::FormatString("%ld tps   ", long(trianglesPerSecond));
    return platform::FormatString("%s%s", fps.c_str(), tps.c_str());
}

int UpdateInfoBuffer() {
    ReadoutState& r = Readouts();
    if (!r.lpInfoBuffer) return 1;
    DrawLine(*r.lpInfoBuffer, InfoText(), &r.szInfoText);
    return 1;
}

std::string InfoText() {
    const D3DAppInfo& info = Frame().info;
    const char* model = info.CurrDriverInfo.Desc.colorModel == platform::device3d::kColorModelMono ? "MONO" : "RGB";
    // Full screen reads like "640x480x16 (RGB)" from the display mode; a window reads like
    // "640x480 (RGB)" from the client size, without the depth.
    const std::string text =
        info.bFullscreen ? platform::FormatString("%dx%dx%d (%s)", int(info.CurrModeInfo.w), int(info.CurrModeInfo.h),
                                                  int(info.CurrModeInfo.bpp), model)
                         : platform::FormatString("%dx%d (%s)", int(info.szClient.cx), int(info.szClient.cy), model);
    return text;
}

// Starts a new measuring period, so time and triangles from before the call do not enter the next
// result. The drawn line is not touched and keeps its old text until it is next updated.
void ResetFrameRateCounter() {
    ReadoutState& r = Readouts();
    r.LastClock = platform::ClockMs();
    r.FrameCount = 0;
    r.FramesSinceMeasure = 0;
    r.LastTriangles = DeviceTriangles();
    r.FrameRate = 0.0f;
    r.TrianglesPerSecond = 0;
}

int CountFrame() {
    ReadoutState& r = Readouts();
    ++r.FrameCount;
    ++r.FramesSinceMeasure;
    // Example of a full period: 100 frames in 2000 ms with 50000 triangles give 50 frames and
    // 25000 triangles a second.
    if (r.FrameCount < 100) return 1;
    r.FrameCount = 0;
    const uint32_t now = platform::ClockMs();
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to
    // 0x100 is 512 ms.
    const float seconds = float(now - r.LastClock) * 0.001f;
    r.LastClock = now;
    // A device made since the last measurement (a flight's return makes one) counts from 0.
    const uint32_t drawn = DeviceTriangles();
    const uint32_t triangles = drawn >= r.LastTriangles ? drawn - r.LastTriangles : drawn;
    r.LastTriangles = drawn;
    // With no time elapsed the rate is unbounded: the last measurement stands.
    if (seconds > 0.0f) {
        r.FrameRate = float(r.FramesSinceMeasure) / seconds;
        // The quotient is capped while still a double, because converting a value beyond int32_t's
        // range is undefined.
        r.TrianglesPerSecond = int32_t(std::min(double(triangles) / double(seconds), double(INT32_MAX)));
    }
    r.FramesSinceMeasure = 0;
    if (r.bShowFrameRate) return UpdateFrameRateBuffer(r.FrameRate, r.TrianglesPerSecond);
    return 1;
}

// Returns 1 in every case, so a readout that cannot be drawn does not stop the frame.
int BlitReadouts(int32_t* count, platform::Rect* rects) {
    ReadoutState& r = Readouts();
    const platform::Size client = Frame().info.szClient;
    // Rejects empty lines and lines as large as the client area or larger, which keeps the centred
    // x from going negative.
    auto fits = [client](platform::Size s) { return s.cx > 0 && s.cy > 0 && s.cx < client.cx && s.cy < client.cy; };
    const bool showInfo = r.bShowInfo && r.lpInfoBuffer && fits(r.szInfoText);
    // The bottom lines: the flight's own lines (readout, messages) fill the top of the view.
    int32_t bottom = client.cy;
    if (showInfo) bottom -= r.szInfoText.cy;
    if (r.bShowFrameRate && !r.bSingleStep && r.lpFrameRateBuffer && fits(r.szFrameRateText) &&
        bottom >= r.szFrameRateText.cy) {
        // If this copy fails, the mode line is not tried in this frame.
        if (!BlitLine(*r.lpFrameRateBuffer, r.szFrameRateText, CentredX(client.cx, r.szFrameRateText.cx),
                      bottom - r.szFrameRateText.cy, count, rects))
            return 1;
    }
    if (showInfo)
        BlitLine(*r.lpInfoBuffer, r.szInfoText, CentredX(client.cx, r.szInfoText.cx), client.cy - r.szInfoText.cy,
                 count, rects);
    return 1;
}
