#pragma once
// The rows of a frame that differ from the frame shown before it, so that a present converts and
// sends only those: in flight the sky, the sea and the ground often stand still from one frame to
// the next, and on a display drawn by the CPU every row sent is copied once more by the server.
#include <cstdint>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/pixel_format.h"

namespace platform {

class ChangedRows {
public:
    // Marks each row of the picture that differs from the picture kept, and keeps this one in its
    // place; every row is marked when none of the same size and format is kept, and always for
    // palette indices, whose palette may have changed. Returns the number of rows marked.
    int32_t Compare(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format);
    // One flag a row of the picture last compared, nonzero where it changed.
    const uint8_t* Marks() const { return marks_.data(); }
    // The picture kept is no longer what the window shows: the next comparison marks every row.
    void Forget() { kept_.clear(); }

private:
    std::vector<uint8_t> kept_, marks_;
    int32_t width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::Rgb565;
};

// The row of a picture `height` rows high that row y of a rectangle `shownHeight` rows high
// shows: the one under the centre of y.
inline int32_t PictureRow(int32_t y, int32_t height, int32_t shownHeight) {
    return int32_t((int64_t(2 * y + 1) * height) / (2 * int64_t(shownHeight)));
}

// The bands of `rect` whose rows show a marked row of a picture `height` rows high scaled into
// it, top to bottom; two bands fewer than `bridge` rows apart are sent as one.
std::vector<Rect> MarkedBands(const Rect& rect, int32_t height, const uint8_t* marks, int32_t bridge);

}  // namespace platform
