/*
 * Maps each result code of the display layer, and the generic codes it shares with the 3-D device,
 * to a fixed English sentence through a single switch.
 */
#include "platform/video/video_result.h"

namespace platform {

// The returned text is a string literal, so it stays valid for the whole run and must not be
// freed. A new code needs its own case here, with a value no other case uses, since duplicate case
// values do not compile.
const char* VideoResultText(VideoResult code) {
    switch (code) {
        case kVideoOk: return "No error.";
        case kErrGeneric: return "Generic failure.";
        case kErrNotImplemented: return "Action not supported.";
        case kErrInvalidArg: return "One or more of the parameters passed to the function are incorrect.";
        case kErrOutOfMemory: return "DirectDraw does not have enough memory to perform the operation.";
        // This sentence also names the way out: the surface stays unusable until its memory is
        // restored, unlike a busy one, where trying again is enough.
        case kErrSurfaceLost:
            return "Access to this surface is being refused because the surface memory is gone. The "
                   "DirectDrawSurface object representing this surface should have Restore called on it.";
        case kErrWasStillDrawing: return "The surface is still busy with an earlier drawing operation; try again.";
        case kErrOutOfVideoMemory:
            return "There is not enough display memory left for the surface; use system memory or free "
                   "other surfaces.";
        case kErrSurfaceBusy: return "The surface is locked or has a drawing context open.";
        case kErrNotLocked: return "The surface was not locked.";
        case kErrInvalidRect: return "The rectangle lies outside the surface or is empty or inverted.";
        case kErrNoColorKey: return "The surface has no colour key of the requested kind.";
        case kErrNoPaletteAttached: return "No palette is attached to the surface.";
        case kErrNotFlippable: return "The surface is not the front of a flipping chain.";
        case kErrInvalidPixelFormat: return "The pixel format is not supported for this kind of surface.";
        case kErrInvalidMode: return "The display mode is not in the list of modes.";
        case kErrNoExclusiveMode: return "The operation needs the exclusive full-screen level.";
        case kErrNotFound: return "The requested surface or object was not found.";
        case kErrPrimaryExists: return "A primary surface already exists.";
        case kErrCantCreateDc: return "No drawing context can be made for the surface.";
        // Null tells the caller that the code is unknown here, so check for it before using the
        // result as a string.
        default: return nullptr;
    }
}

}  // namespace platform
