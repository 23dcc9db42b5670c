#pragma once

// The one message reporter: user-visible failures are formatted, logged and shown to the
// player in a modal box while the frame is paused.
void MessageReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
