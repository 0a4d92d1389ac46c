#include "render/icons.hpp"

#include "render/colours.hpp"
#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace tessolin {

namespace {

// The shapes are laid out on a square of this many units, whatever the size
// of the picture.
constexpr float designSize = 32.0f;
constexpr unsigned samplesPerAxis = 4;
constexpr float pi = std::numbers::pi_v<float>;

using Shape = std::function<bool(float x, float y)>;

struct Point {
    float x;
    float y;
};

// A square of premultiplied RGBA pixels, each channel 0..1, starting clear.
class Canvas {
public:
    explicit Canvas(unsigned size)
        : size_(size), scale_(static_cast<float>(size) / designSize), pixels_(size * size) {}

    // Lays the colour over the canvas wherever the shape covers a pixel.
    void fill(const Shape& inside, sf::Color colour) {
        const float alpha = static_cast<float>(colour.a) / 255.0f;
        const std::array<float, 3> rgb{static_cast<float>(colour.r) / 255.0f,
                                       static_cast<float>(colour.g) / 255.0f,
                                       static_cast<float>(colour.b) / 255.0f};
        for (unsigned py = 0; py < size_; ++py) {
            for (unsigned px = 0; px < size_; ++px) {
                const float covered = alpha * coverage(inside, px, py);
                if (covered <= 0.0f) continue;
                Pixel& pixel = pixels_[py * size_ + px];
                for (std::size_t c = 0; c < rgb.size(); ++c) {
                    pixel.rgb[c] = rgb[c] * covered + pixel.rgb[c] * (1.0f - covered);
                }
                pixel.alpha = covered + pixel.alpha * (1.0f - covered);
            }
        }
    }

    sf::Image toImage() const {
        sf::Image image = sfc::makeImage(size_, size_, sf::Color::Transparent);
        for (unsigned py = 0; py < size_; ++py) {
            for (unsigned px = 0; px < size_; ++px) {
                const Pixel& pixel = pixels_[py * size_ + px];
                if (pixel.alpha <= 0.0f) continue;
                // Back to straight alpha, as PNG stores it.
                const auto channel = [&](float premultiplied) {
                    return toByte(premultiplied / pixel.alpha);
                };
                sfc::setPixel(image, px, py,
                                        sf::Color(channel(pixel.rgb[0]), channel(pixel.rgb[1]),
                                                  channel(pixel.rgb[2]), toByte(pixel.alpha)));
            }
        }
        return image;
    }

private:
    struct Pixel {
        std::array<float, 3> rgb{};  // premultiplied by alpha
        float alpha = 0.0f;
    };

    // Samples in pixels, turned into the shapes' units.
    float coverage(const Shape& inside, unsigned px, unsigned py) const {
        unsigned hits = 0;
        for (unsigned sy = 0; sy < samplesPerAxis; ++sy) {
            for (unsigned sx = 0; sx < samplesPerAxis; ++sx) {
                const float x = static_cast<float>(px) +
                                (static_cast<float>(sx) + 0.5f) / samplesPerAxis;
                const float y = static_cast<float>(py) +
                                (static_cast<float>(sy) + 0.5f) / samplesPerAxis;
                if (inside(x / scale_, y / scale_)) ++hits;
            }
        }
        return static_cast<float>(hits) / (samplesPerAxis * samplesPerAxis);
    }

    static std::uint8_t toByte(float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }

    unsigned size_;
    float scale_;  // pixels per unit
    std::vector<Pixel> pixels_;
};

// ---------------------------------------------------------------------------
// Shapes, in units of the 32-unit square with y growing downwards.

Shape disc(Point centre, float radius) {
    return [=](float x, float y) {
        return std::hypot(x - centre.x, y - centre.y) <= radius;
    };
}

// A straight stroke with round ends.
Shape stroke(Point from, Point to, float halfWidth) {
    return [=](float x, float y) {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float along =
            std::clamp(((x - from.x) * dx + (y - from.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (from.x + along * dx), y - (from.y + along * dy)) <= halfWidth;
    };
}

// A box of the given half extents, turned by angle (radians) about its
// centre, with its corners rounded by radius.
Shape roundedBox(Point centre, Point halfExtent, float angle, float radius) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return [=](float x, float y) {
        const float u = std::abs((x - centre.x) * c + (y - centre.y) * s);
        const float v = std::abs(-(x - centre.x) * s + (y - centre.y) * c);
        const float du = std::max(u - (halfExtent.x - radius), 0.0f);
        const float dv = std::max(v - (halfExtent.y - radius), 0.0f);
        return u <= halfExtent.x && v <= halfExtent.y && std::hypot(du, dv) <= radius;
    };
}

// A flame tongue: a round bottom of the given radius resting on baseY, and
// above it sides that narrow into a point at tipY. The tip swings sideways by
// lean units, most at the very top.
Shape tongue(float centreX, float baseY, float radius, float tipY, float lean) {
    const float roundCentreY = baseY - radius;
    return [=](float x, float y) {
        if (y >= roundCentreY) return std::hypot(x - centreX, y - roundCentreY) <= radius;
        if (y < tipY) return false;
        const float t = (y - tipY) / (roundCentreY - tipY);  // 0 at the tip, 1 at the round
        const float halfWidth = radius * std::pow(std::sin(t * pi / 2.0f), 1.4f);
        const float middle = centreX + lean * (1.0f - t) * (1.0f - t);
        return std::abs(x - middle) <= halfWidth;
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// The icons.

sf::Image heatIcon() {
    Canvas canvas(toolIconSize);
    canvas.fill(tongue(10.0f, 27.0f, 4.5f, 9.0f, -3.0f), sf::Color(214, 48, 22));
    canvas.fill(tongue(16.5f, 31.0f, 10.0f, 1.0f, 3.0f), sf::Color(232, 70, 24));
    canvas.fill(tongue(16.0f, 30.0f, 7.0f, 9.0f, -2.5f), sf::Color(255, 146, 32));
    canvas.fill(tongue(16.0f, 29.0f, 4.0f, 17.0f, 1.5f), sf::Color(255, 232, 110));
    return canvas.toImage();
}

sf::Image coolIcon() {
    Canvas canvas(toolIconSize);
    const Point centre{16.0f, 16.0f};
    const sf::Color ice(196, 236, 255);
    constexpr int arms = 6;
    constexpr float armLength = 14.0f;
    constexpr float armHalfWidth = 1.15f;
    constexpr float branchAt = 8.0f;        // distance of the side branches from the centre
    constexpr float branchLength = 5.0f;
    constexpr float branchHalfWidth = 0.95f;
    constexpr float branchAngle = pi / 3.0f;  // side branches lean outwards at 60 degrees
    for (int arm = 0; arm < arms; ++arm) {
        const float angle = -pi / 2.0f + static_cast<float>(arm) * 2.0f * pi / arms;
        const Point tip{centre.x + armLength * std::cos(angle),
                        centre.y + armLength * std::sin(angle)};
        canvas.fill(stroke(centre, tip, armHalfWidth), ice);
        const Point fork{centre.x + branchAt * std::cos(angle),
                         centre.y + branchAt * std::sin(angle)};
        for (const float side : {-1.0f, 1.0f}) {
            const float branch = angle + side * branchAngle;
            const Point end{fork.x + branchLength * std::cos(branch),
                            fork.y + branchLength * std::sin(branch)};
            canvas.fill(stroke(fork, end, branchHalfWidth), ice);
        }
    }
    canvas.fill(disc(centre, 2.6f), sf::Color(235, 250, 255));
    return canvas.toImage();
}

sf::Image noneIcon() {
    Canvas canvas(toolIconSize);
    // The eraser lies tilted, its rubber end down at the left over a wiped line.
    const float tilt = -pi / 5.0f;
    const Point axis{std::cos(tilt), std::sin(tilt)};
    const Point middle{16.5f, 14.5f};
    const auto along = [&](float distance) {
        return Point{middle.x + axis.x * distance, middle.y + axis.y * distance};
    };
    canvas.fill(stroke({3.0f, 28.0f}, {29.0f, 28.0f}, 1.0f), sf::Color(150, 150, 160));
    canvas.fill(roundedBox(along(3.5f), {9.0f, 6.0f}, tilt, 2.0f), sf::Color(70, 130, 220));
    canvas.fill(roundedBox(along(-7.5f), {5.0f, 6.0f}, tilt, 2.0f), sf::Color(245, 130, 160));
    canvas.fill(roundedBox(along(-2.5f), {0.75f, 6.0f}, tilt, 0.0f), sf::Color(240, 240, 240));
    return canvas.toImage();
}

sf::Image applicationIcon(unsigned size) {
    Canvas canvas(size);
    // 4 x 4 cells laid out as the program lays out its grid, each cell with a
    // black gap right of it and below it, in the colour that the material
    // view gives its element. Every edge falls on a whole pixel at each of
    // the sizes, down to 16.
    constexpr int cells = 4;
    constexpr float pitch = designSize / cells;
    constexpr float gap = pitch / 4.0f;
    const std::array<std::array<const char*, cells>, cells> rows{{
        {"air", "air", "sand", "air"},
        {"air", "sand", "air", "air"},
        {"sand", "sand", "water", "water"},
        {"rock", "rock", "rock", "rock"},
    }};
    const float half = designSize / 2.0f;
    canvas.fill(roundedBox({half, half}, {half, half}, 0.0f, 0.0f), sf::Color::Black);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const float edge = (pitch - gap) / 2.0f;
            const Point centre{static_cast<float>(column) * pitch + edge,
                               static_cast<float>(row) * pitch + edge};
            canvas.fill(roundedBox(centre, {edge, edge}, 0.0f, 0.0f),
                        toSfml(*materialColour(rows[row][column])));
        }
    }
    return canvas.toImage();
}

}  // namespace tessolin
