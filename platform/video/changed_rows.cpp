/*
 * Finds which pixels of a frame differ from the kept copy of the last one, and turns them into
 * screen rectangles to redraw. Begin sizes the state and decides whether the kept picture is
 * comparable; CompareRows then fills one span per row and updates the copy and digests.
 * ShownColumns and ChangedBands map those spans into a scaled rectangle. Begin must precede
 * CompareRows for each picture, and bands compared at once must not overlap, since each row owns
 * its slot in the shared arrays.
 */
#include "platform/video/changed_rows.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The bytes [first, last + 1) where two rows of `bytes` differ; empty where they do not.
ChangedSpan DifferingBytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
    // memcpy allows a load from an address that is not 8-byte aligned.
    auto word = [](const uint8_t* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    size_t first = 0;
    while (first + 8 <= bytes && word(a + first) == word(b + first)) first += 8;
    while (first < bytes && a[first] == b[first]) ++first;
    if (first == bytes) return {};
    // The byte at first differs, so both backward loops stop before passing it and the result
    // holds at least one byte.
    size_t end = bytes;
    while (end >= first + 8 && word(a + end - 8) == word(b + end - 8)) end -= 8;
    while (a[end - 1] == b[end - 1]) --end;
    return {int32_t(first), int32_t(end)};
}

}  // namespace

void ChangedRows::Begin(int32_t width, int32_t height, PixelFormat format) {
    spans_.assign(size_t(height), ChangedSpan{0, width});
    // Decided before the stored size and format are overwritten, and before kept_ is resized,
    // which would make it look filled.
    comparable_ = !kept_.empty() && width == width_ && height == height_ && format == format_;
    width_ = width;
    height_ = height;
    format_ = format;
    if (format == PixelFormat::Pal8) {
        comparable_ = false;
        // Dropping the copy makes the next picture in another format change whole. The spans
        // already cover the full width.
        kept_.clear();
        return;
    }
    const int32_t rowBytes = width * BytesPerPixel(format);
    if (digestsWanted_ && (!digester_ || digester_->Bytes() != rowBytes)) digester_.emplace(rowBytes);
    if (digester_ && !digester_->Available()) digester_.reset();
    kept_.resize(size_t(rowBytes) * size_t(height));
    digests_.resize(digester_ ? size_t(height) : 0);
}

int32_t ChangedRows::CompareRows(const uint8_t* pixels, int32_t pitch, int32_t first, int32_t end) {
    if (format_ == PixelFormat::Pal8) return end - first;
    const int32_t bytesPerPixel = BytesPerPixel(format_);
    const size_t rowBytes = size_t(width_) * size_t(bytesPerPixel);
    int32_t changed = 0;
    for (int32_t y = first; y < end; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        uint8_t* kept = kept_.data() + size_t(y) * rowBytes;
        ChangedSpan& span = spans_[size_t(y)];
        if (digester_) {
            const RowDigest digest = digester_->Of(row);
            // An equal digest is taken as an equal row, so neither the copy nor its bytes are
            // read.
            if (comparable_ && digest == digests_[size_t(y)]) {
                span = {};
                continue;
            }
            digests_[size_t(y)] = digest;
        }
        if (comparable_) {
            const ChangedSpan bytes = DifferingBytes(row, kept, rowBytes);
            // Rounds outward to whole pixels: at 2 bytes per pixel, bytes [3, 4) give columns [1,
            // 2). An empty byte span stays empty.
            span = {bytes.left / bytesPerPixel, (bytes.right + bytesPerPixel - 1) / bytesPerPixel};
            if (span.Empty()) continue;
            std::memcpy(kept + bytes.left, row + bytes.left, size_t(bytes.right - bytes.left));
        } else {
            std::memcpy(kept, row, rowBytes);
        }
        ++changed;
    }
    return changed;
}

ChangedSpan ShownColumns(const ChangedSpan& span, int32_t width, int32_t shownWidth) {
    if (span.Empty() || width <= 0 || shownWidth <= 0) return {};
    // The first column x whose centre lies on or past picture column c: (2x + 1) * width >=
    // 2 * c * shownWidth.
    auto firstShowing = [&](int32_t c) {
        // Solved for x and rounded up. Narrowing 640 to 320, c = 2 gives n = 640, d = 1280, x = 1;
        // c = 1 gives 0. So picture column 1 shows in column 0, and picture column 0 shows
        // nowhere.
        const int64_t n = 2 * int64_t(c) * shownWidth - width, d = 2 * int64_t(width);
        const int64_t x = n <= 0 ? 0 : (n + d - 1) / d;
        return int32_t(std::min<int64_t>(x, shownWidth));
    };
    const ChangedSpan shown{firstShowing(std::max(span.left, 0)), firstShowing(std::min(span.right, width))};
    return shown.Empty() ? ChangedSpan{} : shown;
}

std::vector<Rect> ChangedBands(const Rect& rect, int32_t width, int32_t height, const ChangedSpan* spans,
                               int32_t bridge) {
    std::vector<Rect> bands;
    const int32_t h = rect.Height();
    if (h <= 0 || height <= 0 || rect.Width() <= 0) return bands;
    for (int32_t y = 0; y < h; ++y) {
        const ChangedSpan shown = ShownColumns(spans[PictureRow(y, height, h)], width, rect.Width());
        if (shown.Empty()) continue;
        const Rect row{rect.left + shown.left, rect.top + y, rect.left + shown.right, rect.top + y + 1};
        // With bridge 4, rows 10 and 14 join (gap 14 - 11 = 3), while row 15 after row 10 starts a
        // new band. The union also covers the unchanged rows between.
        if (!bands.empty() && row.top - bands.back().bottom < bridge) {
            bands.back() = Union(bands.back(), row);
        } else {
            bands.push_back(row);
        }
    }
    return bands;
}

}  // namespace platform
