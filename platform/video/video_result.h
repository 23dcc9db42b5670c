#pragma once
#include <cstdint>

namespace platform {

// Result codes of the display layer: 0 is success, everything else an error.
using VideoResult = int32_t;

inline constexpr VideoResult kVideoOk = 0;
// Generic codes, shared with the 3-D device.
inline constexpr VideoResult kErrGeneric = int32_t(0x80004005u);
inline constexpr VideoResult kErrNotImplemented = int32_t(0x80004001u);
inline constexpr VideoResult kErrInvalidArg = int32_t(0x80070057u);
inline constexpr VideoResult kErrOutOfMemory = int32_t(0x8007000Eu);
// Codes of the display layer itself.
inline constexpr VideoResult kErrSurfaceLost = int32_t(0x8A560001u);
inline constexpr VideoResult kErrWasStillDrawing = int32_t(0x8A560002u);
inline constexpr VideoResult kErrOutOfVideoMemory = int32_t(0x8A560003u);
inline constexpr VideoResult kErrSurfaceBusy = int32_t(0x8A560004u);
inline constexpr VideoResult kErrNotLocked = int32_t(0x8A560005u);
inline constexpr VideoResult kErrInvalidRect = int32_t(0x8A560006u);
inline constexpr VideoResult kErrNoColorKey = int32_t(0x8A560007u);
inline constexpr VideoResult kErrNoPaletteAttached = int32_t(0x8A560008u);
inline constexpr VideoResult kErrNotFlippable = int32_t(0x8A560009u);
inline constexpr VideoResult kErrInvalidPixelFormat = int32_t(0x8A56000Au);
inline constexpr VideoResult kErrInvalidMode = int32_t(0x8A56000Bu);
inline constexpr VideoResult kErrNoExclusiveMode = int32_t(0x8A56000Cu);
inline constexpr VideoResult kErrNotFound = int32_t(0x8A56000Du);
inline constexpr VideoResult kErrPrimaryExists = int32_t(0x8A56000Eu);
inline constexpr VideoResult kErrCantCreateDc = int32_t(0x8A56000Fu);

inline constexpr bool Succeeded(VideoResult r) { return r >= 0; }
inline constexpr bool Failed(VideoResult r) { return r < 0; }

// The readable sentence of a code of this layer, or null when the code is not one of ours.
const char* VideoResultText(VideoResult code);

}  // namespace platform
