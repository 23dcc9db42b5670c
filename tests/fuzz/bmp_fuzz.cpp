// BMP pictures: the headers, the colour table and every pixel, at the picture's size and stretched.
#include "platform/video/bmp_image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::BmpImage image;
    std::string error;
    if (!platform::ParseBmp(data, size, &image, &error)) {
        fuzz::Require(!error.empty());
        return 0;
    }
    const platform::DibInfo& info = image.info;
    fuzz::Require(info.width > 0 && info.Rows() > 0 && info.colorCount <= 256);
    fuzz::Require(image.bits >= data && image.bits + image.bitsSize == data + size);
    fuzz::Require(image.bitsSize >= info.RowBytes() * size_t(info.Rows()));
    for (int32_t side : {0, 7}) {
        platform::Bitmap bitmap;
        fuzz::Require(platform::Bitmap::FromBmp(data, size, side, side, &bitmap, &error));
    }
    return 0;
}
