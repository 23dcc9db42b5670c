#pragma once
// Two text readouts over the 3-D view, centred on the bottom lines: the frame rate (frames and
// triangles a second) and, below it, the display mode.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/surface.h"
#include "platform/video/text.h"

struct ReadoutState {
    std::shared_ptr<platform::Surface> lpFrameRateBuffer, lpInfoBuffer;
    std::unique_ptr<platform::Font> hReadoutFont;
    platform::Size szFrameRateText, szInfoText;
    float FrameRate = 0.0f;
    int32_t TrianglesPerSecond = 0;
    uint32_t LastClock = 0;
    int32_t FrameCount = 0;
    int32_t FramesSinceMeasure = 0;
    uint32_t LastTriangles = 0;
    // Switches the application keeps: its stats flag (the developer's Tab), the mode line's flag
    // (never set) and single-step mode.
    bool bShowFrameRate = false;
    bool bShowInfo = false;
    bool bSingleStep = false;
};

ReadoutState& Readouts();

int CreateReadoutBuffers();
void ReleaseReadoutBuffers();
void ResetFrameRateCounter();
int CountFrame();
// Appends each blitted rectangle to rects (room for D3DAPP_MAXCLEARRECTS) and counts it.
int BlitReadouts(int32_t* count, platform::Rect* rects);
int UpdateFrameRateBuffer(float frameRate, int32_t trianglesPerSecond);
int UpdateInfoBuffer();
// The two lines as they are drawn.
std::string FrameRateText(float frameRate, int32_t trianglesPerSecond);
std::string InfoText();
