#include "app/picture.hpp"

#include "render/sfml_compat.hpp"

namespace tessolin {

namespace {

const sf::Vector2i outside{-1, -1};

// a * b / c rounded to the nearest whole number, for non-negative values.
std::int64_t scaleRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    return (2 * a * b + c) / (2 * c);
}

}  // namespace

sf::Vector2i PictureFit::toUnits(sf::Vector2i pixel) const {
    if (pixel.x < left || pixel.y < top || pixel.x >= left + width || pixel.y >= top + height) {
        return outside;
    }
    // The unit at the pixel's centre, which is what the pixel shows: the
    // rasteriser decides each pixel by its centre. Both offsets are at least
    // 0 here, so the division rounds down.
    const auto unitAt = [](std::int32_t offset, std::int32_t units, std::int32_t pixels) {
        return static_cast<std::int32_t>((2 * std::int64_t{offset} + 1) * units / (2 * std::int64_t{pixels}));
    };
    return {unitAt(pixel.x - left, pictureWidth, width), unitAt(pixel.y - top, pictureHeight, height)};
}

PictureFit fitPicture(sf::Vector2u windowSize) {
    const std::int64_t w = windowSize.x;
    const std::int64_t h = windowSize.y;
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

sf::View pictureView(const PictureFit& fit, sf::Vector2u windowSize) {
    sf::View view(sfc::floatRect(0.0f, 0.0f, static_cast<float>(pictureWidth),
                                 static_cast<float>(pictureHeight)));
    if (windowSize.x == 0 || windowSize.y == 0) return view;
    const auto w = static_cast<float>(windowSize.x);
    const auto h = static_cast<float>(windowSize.y);
    view.setViewport(sfc::floatRect(static_cast<float>(fit.left) / w, static_cast<float>(fit.top) / h,
                                    static_cast<float>(fit.width) / w,
                                    static_cast<float>(fit.height) / h));
    return view;
}

}  // namespace tessolin
