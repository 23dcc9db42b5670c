#pragma once
// The parts of a frame that differ from the frame shown before it, so that a present converts and
// sends only those: in flight the sky, the sea and the ground often stand still from one frame to
// the next, and on a display drawn by the CPU every pixel sent is copied once more by the server.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/pixel_format.h"
#include "platform/video/row_digest.h"

namespace platform {

// The pixels of a row from the first that changed to the last, as columns [left, right); empty
// where nothing changed.
struct ChangedSpan {
    int32_t left = 0, right = 0;
    bool Empty() const { return right <= left; }
    bool operator==(const ChangedSpan&) const = default;
};

class ChangedRows {
public:
    // `digests` false compares every row with the copy kept, as where the processor cannot digest.
    explicit ChangedRows(bool digests = true) : digestsWanted_(digests) {}

    // Finds the span of each row of the picture that differs from the picture kept, and keeps this
    // one in its place; every row changes whole when none of the same size and format is kept, and
    // always for palette indices, whose palette may have changed. Returns the number of rows that
    // changed. The frame is read once: a row whose digest is the one kept is the same, and only the
    // rows whose digest changed are compared with the copy kept, for their span.
    int32_t Compare(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format) {
        Begin(width, height, format);
        return CompareRows(pixels, pitch, 0, height);
    }
    // The same in parts: Begin for the picture, then CompareRows for each band of its rows, which
    // threads may compare at once.
    void Begin(int32_t width, int32_t height, PixelFormat format);
    int32_t CompareRows(const uint8_t* pixels, int32_t pitch, int32_t first, int32_t end);
    // One span a row of the picture last compared.
    const ChangedSpan* Spans() const { return spans_.data(); }
    // The picture kept is no longer what the window shows: the next comparison changes every row.
    void Forget() { kept_.clear(); }

private:
    bool digestsWanted_;
    bool comparable_ = false;  // to the picture kept, in this comparison
    std::optional<RowDigester> digester_;
    std::vector<RowDigest> digests_;
    std::vector<uint8_t> kept_;
    std::vector<ChangedSpan> spans_;
    int32_t width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::Rgb565;
};

// The row of a picture `height` rows high that row y of a rectangle `shownHeight` rows high
// shows: the one under the centre of y.
inline int32_t PictureRow(int32_t y, int32_t height, int32_t shownHeight) {
    return int32_t((int64_t(2 * y + 1) * height) / (2 * int64_t(shownHeight)));
}

// The columns of a rectangle `shownWidth` wide that show the columns `span` of a picture `width`
// wide scaled into it (each shows the picture column under its centre), counted from the
// rectangle's left; empty where the narrowing leaves all of them out.
ChangedSpan ShownColumns(const ChangedSpan& span, int32_t width, int32_t shownWidth);

// The bands of `rect` that show a changed span of a picture `width` x `height` scaled into it,
// top to bottom, each as wide as the widest of its rows; two bands fewer than `bridge` rows
// apart are sent as one.
std::vector<Rect> ChangedBands(const Rect& rect, int32_t width, int32_t height, const ChangedSpan* spans,
                               int32_t bridge);

}  // namespace platform
