#include "platform/video/changed_rows.h"

#include <cstring>

namespace platform {

int32_t ChangedRows::Compare(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format) {
    const size_t rowBytes = size_t(width) * size_t(BytesPerPixel(format));
    const bool comparable =
        !kept_.empty() && width == width_ && height == height_ && format == format_ && format != PixelFormat::Pal8;
    width_ = width;
    height_ = height;
    format_ = format;
    kept_.resize(rowBytes * size_t(height));
    marks_.assign(size_t(height), 1);
    int32_t marked = height;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        uint8_t* kept = kept_.data() + size_t(y) * rowBytes;
        if (comparable && std::memcmp(row, kept, rowBytes) == 0) {
            marks_[size_t(y)] = 0;
            --marked;
            continue;
        }
        std::memcpy(kept, row, rowBytes);
    }
    return marked;
}

std::vector<Rect> MarkedBands(const Rect& rect, int32_t height, const uint8_t* marks, int32_t bridge) {
    std::vector<Rect> bands;
    const int32_t h = rect.Height();
    if (h <= 0 || height <= 0 || rect.Width() <= 0) return bands;
    for (int32_t y = 0; y < h; ++y) {
        if (!marks[PictureRow(y, height, h)]) continue;
        const int32_t top = rect.top + y;
        if (!bands.empty() && top - bands.back().bottom < bridge) {
            bands.back().bottom = top + 1;
        } else {
            bands.push_back(Rect{rect.left, top, rect.right, top + 1});
        }
    }
    return bands;
}

}  // namespace platform
