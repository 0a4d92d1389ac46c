/*
 * Works out from plain numbers which monitor a window belongs to, how large it opens and where it
 * goes. A chosen monitor passes through metricsOn, which takes the frame off its work area, and
 * the resulting DesktopMetrics feeds initialWindowSize and then centredCorner, which needs the
 * size already settled. The functions share no state, so each result depends on the arguments
 * alone, except for the working directory, which is asked of the system.
 */
#include "app/platform.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace tessolin {

bool ScreenRect::contains(sf::Vector2i point) const {
    // The right and bottom edges are exclusive: x 0 with width 1920 holds 0 to 1919, so a monitor
    // starting at 1920 does not share a pixel.
    return point.x >= x && point.y >= y && point.x - x < static_cast<long long>(width) &&
           point.y - y < static_cast<long long>(height);
}

ScreenRect intersection(const ScreenRect& a, const ScreenRect& b) {
    const long long left = std::max(a.x, b.x);
    const long long top = std::max(a.y, b.y);
    // Widened before adding, because x + width can exceed the range of int.
    const long long right = std::min(a.x + static_cast<long long>(a.width), b.x + static_cast<long long>(b.width));
    const long long bottom = std::min(a.y + static_cast<long long>(a.height), b.y + static_cast<long long>(b.height));
    // Rectangles that merely touch give right == left and count as not meeting.
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top)};
}

std::optional<Monitor> monitorForNewWindow(const std::vector<Monitor>& monitors,
                                           std::optional<sf::Vector2i> pointer) {
    if (monitors.empty()) return std::nullopt;
    if (pointer) {
        for (const Monitor& monitor : monitors) {
            if (monitor.area.contains(*pointer)) return monitor;
        }
    }
    // Reached without a pointer, or with one that no monitor's area holds.
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const Monitor& monitor) { return monitor.primary; });
    return primary != monitors.end() ? *primary : monitors.front();
}

std::optional<Monitor> monitorHoldingMost(const std::vector<Monitor>& monitors, const ScreenRect& window) {
    const auto area = [&window](const Monitor& monitor) {
        const ScreenRect part = intersection(monitor.area, window);
        return static_cast<unsigned long long>(part.width) * part.height;
    };
    const auto most = std::max_element(monitors.begin(), monitors.end(),
                                       [&area](const Monitor& a, const Monitor& b) { return area(a) < area(b); });
    // When every overlap is 0, max_element yields the first monitor, so this test is what lets the
    // primary one win.
    if (most == monitors.end() || area(*most) == 0) return monitorForNewWindow(monitors, std::nullopt);
    return *most;
}

DesktopMetrics metricsOn(const Monitor& monitor, const FrameExtents& frame, double scale) {
    // Stops at 1 where the frame takes the whole length, since unsigned subtraction would wrap to
    // a huge size.
    const auto less = [](unsigned length, unsigned long frameWidth) {
        return length > frameWidth ? static_cast<unsigned>(length - frameWidth) : 1u;
    };
    DesktopMetrics metrics;
    metrics.scale = scale;
    metrics.usableArea = {less(monitor.workArea.width, static_cast<unsigned long>(frame.left) + frame.right),
                          less(monitor.workArea.height, static_cast<unsigned long>(frame.top) + frame.bottom)};
    metrics.workCorner = {monitor.workArea.x, monitor.workArea.y};
    return metrics;
}

std::optional<sf::Vector2i> centredCorner(PixelSize size, const DesktopMetrics& desktop) {
    // The default area stands for "not known"; centring in it would give a huge offset.
    if (desktop.usableArea == DesktopMetrics{}.usableArea) return std::nullopt;
    const auto spare = [](unsigned area, unsigned length) {
        // A window longer than the area starts at the work area's corner.
        return area > length ? static_cast<int>((area - length) / 2) : 0;
    };
    return sf::Vector2i{desktop.workCorner.x + spare(desktop.usableArea.width, size.width),
                        desktop.workCorner.y + spare(desktop.usableArea.height, size.height)};
}

PixelSize initialWindowSize(PixelSize base, const DesktopMetrics& desktop) {
    // Written so that a scale that is not a number counts as 1 too.
    double scale = desktop.scale >= 1.0 ? desktop.scale : 1.0;
    const PixelSize area = desktop.usableArea;
    // For base 650 x 550, scale 2 and area 1920 x 1040, the height limits the scale to about 1.89,
    // giving 1229 x 1040.
    scale = std::min({scale, static_cast<double>(area.width) / base.width,
                      static_cast<double>(area.height) / base.height});
    // Rounded to the nearest pixel, which never passes the side of the area
    // that set the scale; at least one pixel.
    const auto side = [scale](unsigned length) {
        return static_cast<unsigned>(std::max(1.0, std::round(length * scale)));
    };
    return {side(base.width), side(base.height)};
}

std::string workingDirectory() {
    // With an error code, current_path reports failure without throwing, so the caller's message
    // can still be printed.
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string("(unknown)") : path.string();
}

}  // namespace tessolin
