#include "app/picture.hpp"

namespace tessolin {

namespace {

// a * b / c rounded to the nearest whole number, for non-negative values.
std::int64_t scaleRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    return (2 * a * b + c) / (2 * c);
}

}  // namespace

Point PictureFit::toUnits(Point pixel) const {
    if (pixel.x < left || pixel.y < top || pixel.x >= left + width || pixel.y >= top + height) {
        return offPicture;
    }
    // The unit at the pixel's centre, which is what the pixel shows: the
    // rasteriser decides each pixel by its centre. Both offsets are at least
    // 0 here, so the division rounds down.
    const auto unitAt = [](std::int32_t offset, std::int32_t units, std::int32_t pixels) {
        return static_cast<std::int32_t>((2 * std::int64_t{offset} + 1) * units / (2 * std::int64_t{pixels}));
    };
    return {unitAt(pixel.x - left, pictureWidth, width), unitAt(pixel.y - top, pictureHeight, height)};
}

PictureFit fitPicture(Size windowSize) {
    const std::int64_t w = windowSize.width;
    const std::int64_t h = windowSize.height;
    PictureFit fit;
    // Compared in whole numbers: W / 650 <= H / 550 means the width limits the scale.
    if (w * pictureHeight <= h * pictureWidth) {
        fit.width = static_cast<std::int32_t>(w);
        fit.height = static_cast<std::int32_t>(scaleRounded(w, pictureHeight, pictureWidth));
    } else {
        fit.height = static_cast<std::int32_t>(h);
        fit.width = static_cast<std::int32_t>(scaleRounded(h, pictureWidth, pictureHeight));
    }
    fit.left = static_cast<std::int32_t>((w - fit.width) / 2);
    fit.top = static_cast<std::int32_t>((h - fit.height) / 2);
    return fit;
}

}  // namespace tessolin
