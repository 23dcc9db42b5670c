#include "platform/video/frame_conversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/video/changed_rows.h"
#include "platform/video/surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// v * 255 / 31 and v * 255 / 63 rounded down, as multiplies and shifts the vector code shares.
uint32_t Widen5(uint32_t v) { return (v * 1053) >> 7; }
uint32_t Widen6(uint32_t v) { return (v * 259 + 3) >> 6; }

uint32_t FromRgb565(uint16_t v) {
    return kOpaque | Widen5(v >> 11) << 16 | Widen6((v >> 5) & 63) << 8 | Widen5(v & 31);
}
uint32_t FromRgb555(uint16_t v) {
    return kOpaque | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
}
uint32_t FromArgb4444(uint16_t v) {
    return kOpaque | ((v >> 8) & 15) * 17u << 16 | ((v >> 4) & 15) * 17u << 8 | (v & 15) * 17u;
}

template <uint32_t (*Convert)(uint16_t)>
void ConvertRow(const uint8_t* from, uint32_t* to, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        uint16_t v;
        std::memcpy(&v, from + size_t(x) * 2, 2);
        to[x] = Convert(v);
    }
}

#if defined(__SSE2__)
// Eight 565 pixels widened as FromRgb565 does, into eight words at `to`.
[[gnu::always_inline]] inline void Widen565By8(__m128i p, uint32_t* to) {
    const __m128i mask5 = _mm_set1_epi16(31), mask6 = _mm_set1_epi16(63);
    const __m128i times5 = _mm_set1_epi16(1053), times6 = _mm_set1_epi16(259), round6 = _mm_set1_epi16(3);
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), times5), 7);
    const __m128i g =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), mask6), times6), round6), 6);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, mask5), times5), 7);
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);              // green, blue
    const __m128i high = _mm_or_si128(_mm_set1_epi16(int16_t(0xFF00)), r);  // alpha, red
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(low, high));
}
#endif

}  // namespace

void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int32_t count) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= count; x += 8) Widen565By8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), to + x);
#endif
    for (; x < count; ++x) to[x] = FromRgb565(from[x]);
}

// A picture row spread over a wider or narrower target row: target pixel x shows picture pixel
// columns[x]. Widening with AVX2 takes eight target pixels a step, as each eight of them show at
// most eight neighbouring picture pixels: one load and one shuffle, of words already converted or
// of 565 pixels, which are then widened in the same step; the last pixels, whose eight
// neighbours would run past the row, go one by one. A part [begin, end) of the target row is
// written in the steps of eight that hold it.
class RowSpreader {
public:
    RowSpreader(int32_t from, int32_t to) : columns_(size_t(to)) {
        for (int32_t x = 0; x < to; ++x) columns_[size_t(x)] = int32_t((int64_t(2 * x + 1) * from) / (2 * int64_t(to)));
#if defined(__x86_64__)
        if (to < from || !__builtin_cpu_supports("avx2")) return;
        for (int32_t x = 0; x + 8 <= to && columns_[size_t(x)] + 8 <= from; x += 8) {
            firsts_.push_back(columns_[size_t(x)]);
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t lane = columns_[size_t(x + k)] - columns_[size_t(x)];
                lanes_.push_back(lane);
                bytes_.push_back(int8_t(2 * lane));
                bytes_.push_back(int8_t(2 * lane + 1));
            }
        }
#endif
    }
    void Spread(const uint32_t* from, uint32_t* to, int32_t begin, int32_t end) const {
        SpreadRow(
            from, to, begin, end, [](uint32_t p) { return p; },
            [&](size_t first, size_t last) {
#if defined(__x86_64__)
                SpreadByEights(from, to, firsts_.data(), lanes_.data(), first, last);
#endif
            });
    }
    void SpreadRgb565(const uint16_t* from, uint32_t* to, int32_t begin, int32_t end) const {
        SpreadRow(from, to, begin, end, FromRgb565, [&](size_t first, size_t last) {
#if defined(__x86_64__)
            SpreadRgb565ByEights(from, to, firsts_.data(), bytes_.data(), first, last);
#endif
        });
    }

private:
#if defined(__x86_64__)
    __attribute__((target("avx2"))) static void SpreadByEights(const uint32_t* from, uint32_t* to,
                                                               const int32_t* firsts, const int32_t* lanes,
                                                               size_t first, size_t last) {
        for (size_t g = first; g < last; ++g) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + firsts[g]));
            const __m256i which = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 * g));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8 * g), _mm256_permutevar8x32_epi32(pixels, which));
        }
    }
    __attribute__((target("avx2"))) static void SpreadRgb565ByEights(const uint16_t* from, uint32_t* to,
                                                                     const int32_t* firsts, const int8_t* bytes,
                                                                     size_t first, size_t last) {
        for (size_t g = first; g < last; ++g) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + firsts[g]));
            const __m128i which = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * g));
            Widen565By8(_mm_shuffle_epi8(pixels, which), to + 8 * g);
        }
    }
#endif
    // The steps of eight over [begin, end), then its pixels after them one by one through convert.
    template <typename From, typename Convert, typename ByEights>
    void SpreadRow(const From* from, uint32_t* to, int32_t begin, int32_t end, Convert&& convert,
                   ByEights&& byEights) const {
        size_t x = size_t(begin);
        const size_t first = size_t(begin) / 8, last = std::min(firsts_.size(), (size_t(end) + 7) / 8);
        if (first < last) {
            byEights(first, last);
            x = std::max(x, last * 8);
        }
        for (; x < size_t(end); ++x) to[x] = convert(from[columns_[x]]);
    }

    std::vector<int32_t> columns_;
    std::vector<int32_t> firsts_, lanes_;  // of the steps of eight: their first columns and lanes
    std::vector<int8_t> bytes_;            // lanes_ as the byte pairs of 16-bit pixels
};

namespace {

// The spreader a picture `width` wide needs to fill `rect`; null where the rectangle is as wide.
std::unique_ptr<RowSpreader> SpreaderFor(int32_t width, const Rect& rect) {
    if (width <= 0 || rect.Width() <= 0 || rect.Width() == width) return nullptr;
    return std::make_unique<RowSpreader>(width, rect.Width());
}

// Converts the picture's rows one at a time, each into the 32-bit words of the output.
class RowConverter {
public:
    RowConverter(const uint8_t* pixels, int32_t pitch, int32_t width, PixelFormat format, const Palette* palette)
        : pixels_(pixels), pitch_(pitch), width_(width), format_(format) {
        if (format != PixelFormat::Pal8) return;
        for (uint32_t i = 0; i < 256; ++i) {
            const PaletteEntry e = palette ? palette->Entry(int(i) % palette->Size())
                                           : PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
            lookup_[i] = kOpaque | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
        }
    }
    // The pixels [begin, end) of row y into the same places of `to`.
    void Convert(int32_t y, uint32_t* to, int32_t begin, int32_t end) const {
        const uint8_t* from = pixels_ + size_t(y) * size_t(pitch_) + size_t(begin) * size_t(BytesPerPixel(format_));
        to += begin;
        const int32_t count = end - begin;
        switch (format_) {
            case PixelFormat::Rgb565:
                // Surface rows start on even addresses: the pitch is whole pixels.
                Rgb565ToXrgb8888(reinterpret_cast<const uint16_t*>(from), to, count);
                break;
            case PixelFormat::Rgb555: ConvertRow<FromRgb555>(from, to, count); break;
            case PixelFormat::Argb4444: ConvertRow<FromArgb4444>(from, to, count); break;
            case PixelFormat::Pal8:
                for (int32_t x = 0; x < count; ++x) to[x] = lookup_[from[x]];
                break;
        }
    }
    // The pixels [begin, end) of a row of the target that shows row y, as ScaleRows takes it; 565
    // rows are spread and widened in one pass.
    void Scaled(int32_t y, uint32_t* to, const RowSpreader* spreader, int32_t begin, int32_t end) {
        if (!spreader) return Convert(y, to, begin, end);
        if (format_ == PixelFormat::Rgb565)
            return spreader->SpreadRgb565(reinterpret_cast<const uint16_t*>(pixels_ + size_t(y) * size_t(pitch_)), to,
                                          begin, end);
        converted_.resize(size_t(width_));
        Convert(y, converted_.data(), 0, width_);
        spreader->Spread(converted_.data(), to, begin, end);
    }

private:
    const uint8_t* pixels_;
    int32_t pitch_, width_;
    PixelFormat format_;
    uint32_t lookup_[256];
    std::vector<uint32_t> converted_;  // a row of another format, before it is spread
};

// The rows of `rect` that show picture rows [first, end) of `width` x `height`, filled by
// `row(y, to, spreader, begin, end)`, which writes picture row y as 32-bit words from column begin
// to end of the row of `rect`: the picture row itself when the spreader is null (a row of `rect`
// the width of the picture), else spread by it. A row that shows the same picture row as the one
// above it is a copy of it; with `spans`, only the columns that show a picture row's span are
// written.
template <typename Row>
void ScaleRows(int32_t width, int32_t height, uint8_t* out, int32_t outPitch, const Rect& rect,
               const RowSpreader* spreader, int32_t first, int32_t end, const ChangedSpan* spans, Row&& row) {
    const int32_t w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    const ChangedSpan rows = ShownColumns(ChangedSpan{first, end}, height, h);
    const uint32_t* above = nullptr;
    int32_t aboveY = -1;
    for (int32_t y = rows.left; y < rows.right; ++y) {
        auto* to = reinterpret_cast<uint32_t*>(out + size_t(rect.top + y) * size_t(outPitch)) + rect.left;
        const int32_t from = PictureRow(y, height, h);
        const ChangedSpan columns = spans ? ShownColumns(spans[from], width, w) : ChangedSpan{0, w};
        if (columns.Empty()) continue;
        if (from == aboveY) {
            std::memcpy(to + columns.left, above + columns.left, size_t(columns.right - columns.left) * 4);
        } else {
            row(from, to, spreader, columns.left, columns.right);
        }
        above = to;
        aboveY = from;
    }
}

}  // namespace

void ConvertToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                       const Palette* palette, uint8_t* out, int32_t outPitch) {
    const RowConverter rows(pixels, pitch, width, format, palette);
    for (int32_t y = 0; y < height; ++y)
        rows.Convert(y, reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(outPitch)), 0, width);
}

Rect FitFrame(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height) {
    if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return Rect{};
    int32_t w = outWidth, h = outHeight;
    // The side that limits the scale fills the output; the other keeps the aspect, rounded down.
    if (int64_t(outWidth) * height <= int64_t(outHeight) * width) {
        h = int32_t(int64_t(height) * outWidth / width);
    } else {
        w = int32_t(int64_t(width) * outHeight / height);
    }
    const int32_t left = (outWidth - w) / 2, top = (outHeight - h) / 2;
    return Rect{left, top, left + w, top + h};
}

FrameScaler::FrameScaler(int32_t width, int32_t height, const Rect& rect)
    : width_(width), height_(height), rect_(rect), spreader_(SpreaderFor(width, rect)) {}

FrameScaler::~FrameScaler() = default;

void FrameScaler::Rows(const uint8_t* pixels, int32_t pitch, PixelFormat format, const Palette* palette, uint8_t* out,
                       int32_t outPitch, int32_t first, int32_t end, const ChangedSpan* spans) const {
    RowConverter rows(pixels, pitch, width_, format, palette);
    ScaleRows(width_, height_, out, outPitch, rect_, spreader_.get(), first, end, spans,
              [&](int32_t y, uint32_t* to, const RowSpreader* spreader, int32_t left, int32_t right) {
                  rows.Scaled(y, to, spreader, left, right);
              });
}

void ScaleToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                     const Palette* palette, uint8_t* out, int32_t outPitch, const Rect& rect,
                     const ChangedSpan* spans) {
    FrameScaler(width, height, rect).Rows(pixels, pitch, format, palette, out, outPitch, 0, height, spans);
}

void ScaleXrgb8888(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* out, int32_t outPitch,
                   const Rect& rect) {
    const std::unique_ptr<RowSpreader> spread = SpreaderFor(width, rect);
    ScaleRows(width, height, out, outPitch, rect, spread.get(), 0, height, nullptr,
              [&](int32_t y, uint32_t* to, const RowSpreader* spreader, int32_t left, int32_t right) {
                  const uint32_t* row = pixels + size_t(y) * size_t(width);
                  if (spreader) {
                      spreader->Spread(row, to, left, right);
                  } else {
                      std::memcpy(to + left, row + left, size_t(right - left) * 4);
                  }
              });
}

}  // namespace platform
