/*
 * Turns bitmaps from an archive, from the program's resources or from disk into off-screen
 * surfaces in system memory. For an archive member the code checks the BMP bytes itself, makes a
 * surface of the picture's size and draws straight from the locked entry, which therefore stays
 * locked until the drawing is over. For the other sources Bitmap does the decoding and
 * CopyBitmapToSurface the drawing. Both loaders answer a failure with null, but only the archive
 * loader reports its cause here.
 */
#include "app/surfaces/bitmap_surfaces.h"

#include <cstring>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "platform/base/byte_reader.h"
#include "platform/base/paths.h"
#include "platform/video/bmp_image.h"
#include "platform/video/text.h"

using namespace platform;

namespace {

const char* ErrorText(VideoResult code) {
    const char* text = VideoResultText(code);
    return text ? text : "Unrecognized error value.";
}

// The result code is written on success and failure alike, so a caller that gets null can still
// name the error.
std::shared_ptr<Surface> CreatePlainSurface(DisplayDevice* display, int32_t width, int32_t height,
                                            VideoResult* result) {
    SurfaceDesc desc;
    desc.fields = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
    desc.width = width;
    desc.height = height;
    std::shared_ptr<Surface> surface;
    *result = display->CreateSurface(desc, &surface);
    return Succeeded(*result) ? surface : nullptr;
}

// A BMP member's picture as the loader draws it.
struct BitmapEntry {
    DibInfo info;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
};

// Checks a BMP member before anything is made for it: a damaged or unsupported picture is
// reported and refused, so nothing is read past the entry's end and no surface is made for
// a size the bytes do not hold.
bool ReadBitmapEntry(const uint8_t* entry, size_t size, const char* name, BitmapEntry* out) {
    DibInfo& info = out->info;
    ByteReader in(entry, size);
    in.Skip(kBmpFileHeaderSize);
    if (!in.Fits(1, kDibHeaderSize) || !ReadDibHeader(in.here(), kDibHeaderSize, &info)) {
        MessageReport("The bitmap %s is shorter than its headers", name);
        return false;
    }
    in.Skip(kDibHeaderSize);
    if (info.compression != 0 ||
        (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24)) {
        MessageReport("The bitmap %s is not an uncompressed 1, 4, 8 or 24-bit picture", name);
        return false;
    }
    // Two cases are refused here: a table of more than 256 colours, and one that runs past the end
    // of the entry, which leaves the reader not ok.
    if (ReadDibColors(in, &info) > 256 || !in.ok()) {
        MessageReport("The colour table of the bitmap %s is too long", name);
        return false;
    }
    // The pixels are taken to follow the colour table directly. Nothing is copied: bits points
    // into the caller's entry and is valid only while that entry stays locked.
    out->bits = entry + in.offset();
    out->bitsSize = in.remaining();
    // A size of no pixels is left to the surface, which refuses it.
    if (info.width > 0 && info.height != 0 && out->bitsSize < info.RowBytes() * size_t(info.Rows())) {
        MessageReport("The pixel data of the bitmap %s is shorter than its rows", name);
        return false;
    }
    return true;
}

// Draws the picture 1:1 at the surface's top-left; a surface that cannot be restored is
// reported and refused.
bool DrawBitmapEntry(Surface* surface, const BitmapEntry& picture, const char* name) {
    // A surface that has lost its memory must be restored before it can give a drawing context.
    if (Failed(surface->Restore())) {
        MessageReport("The surface for the bitmap %s cannot be restored", name);
        return false;
    }
    const DibInfo& info = picture.info;
    std::unique_ptr<DeviceContext> dc;
    if (Failed(surface->GetDC(&dc))) return true;  // nothing drawn, as on a busy display
    // Source and target have the same extents, so nothing is scaled. Rows() is used because a
    // top-down picture has a negative height.
    dc->StretchDib(0, 0, info.width, info.Rows(), 0, 0, info.width, info.Rows(), picture.bits, picture.bitsSize, info);
    surface->ReleaseDC(dc);
    return true;
}

}  // namespace

std::shared_ptr<Surface> LoadBitmapSurface(DisplayDevice* display, const char* fileName, int32_t, int32_t,
                                           HarrikFile* archive) {
    if (!archive || !display || !fileName) return nullptr;
    const ReportedFile reported(archive->Path());
    const char* slash = std::strrchr(fileName, '\\');
    // For "art\menu\back.bmp" the member looked up is "back.bmp"; a name without a backslash is
    // used whole.
    const char* base = slash ? slash + 1 : fileName;
    HarrikSlot* slot = archive->Locate(base);
    if (!slot) {
        MessageReport("Could not find filename %s in HarrikFile", base);
        return nullptr;
    }
    const uint8_t* entry = archive->Lock(slot, 0, 0);
    if (!entry) {
        MessageReport("Can't lock HarrikFile");
        // The slot came from Locate and has to be released here too, but not unlocked, since the
        // lock failed.
        archive->Release(slot);
        return nullptr;
    }
    const size_t size = slot->size;
    // Each return from here on goes through this, so the slot is unlocked and then released
    // exactly once. It must not run before the drawing ends, because picture.bits points into the
    // locked entry.
    auto finish = [&](std::shared_ptr<Surface> result) {
        archive->Unlock(slot);
        archive->Release(slot);
        return result;
    };
    BitmapEntry picture;
    if (!ReadBitmapEntry(entry, size, base, &picture)) return finish(nullptr);
    VideoResult r;
    std::shared_ptr<Surface> surface = CreatePlainSurface(display, picture.info.width, picture.info.Rows(), &r);
    if (!surface) {
        MessageReport("Direct 3D returned the following error:  %s", ErrorText(r));
        MessageReport("604: Can't create DirectDraw Surface for HarrikFile");
        return finish(nullptr);
    }
    // A surface that gives no drawing context counts as drawn, so the caller then receives it
    // without the picture; only a failed restore ends in null.
    if (!DrawBitmapEntry(surface.get(), picture, base)) return finish(nullptr);
    return finish(std::move(surface));
}

std::shared_ptr<Surface> LoadBitmapImageSurface(DisplayDevice* display, const char* name, int32_t width,
                                                int32_t height) {
    if (!display || !name) return nullptr;
    // Failing the resource, also one that does not decode, the name is a path in the data tree.
    Bitmap bitmap;
    if (!Bitmap::LoadResource(name, width, height, &bitmap) &&
        !Bitmap::LoadFile(ResolveGamePath(name), width, height, &bitmap))
        return nullptr;
    VideoResult r;
    std::shared_ptr<Surface> surface = CreatePlainSurface(display, bitmap.Width(), bitmap.Height(), &r);
    if (!surface) return nullptr;
    // The zero width and height stand for the whole bitmap, and the surface was made in the
    // bitmap's size, so this copies 1:1.
    CopyBitmapToSurface(surface.get(), &bitmap, 0, 0, 0, 0);
    return surface;
}

VideoResult CopyBitmapToSurface(Surface* surface, const Bitmap* bitmap, int32_t x, int32_t y, int32_t width,
                                int32_t height) {
    if (!surface || !bitmap) return kErrGeneric;
    surface->Restore();
    const int32_t w = width ? width : bitmap->Width();
    const int32_t h = height ? height : bitmap->Height();
    std::unique_ptr<DeviceContext> dc;
    const VideoResult r = surface->GetDC(&dc);
    if (Succeeded(r)) {
        dc->StretchBitmap(0, 0, surface->Width(), surface->Height(), *bitmap, x, y, w, h);
        surface->ReleaseDC(dc);
    }
    // The code returned is that of GetDC alone; the outcomes of the restore and of the stretch are
    // not part of it.
    return r;
}
