#pragma once
#include <cstdint>

// The application state block shared by the frame, the settings and the renderer.
// The clock comes first: the execute list writes it every pass. Later parts of the
// program add their fields behind it.
struct AppState {
    float frameClock = 0.0f;
};
