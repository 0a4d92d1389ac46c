// The page's front end: one World, the program's palette and the frame's
// input and state, driven from page.js. The browser's events arrive here in
// device pixels and become the frame's InputEvents; each frame runs
// runFrame and draws describeFrame's value on the page's canvas through the
// painter that page.js supplies (a 2D context: bench/web/README.md says why
// not WebGL). Every position drawn is worked out here, in device pixels.

#include "app/frame.hpp"
#include "app/picture.hpp"
#include "app/program_palette.hpp"
#include "app/status_text.hpp"
#include "render/cell_readout.hpp"
#include "render/grid_layout.hpp"
#include "web/dom_input.hpp"
#include "world/world.hpp"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

// The painter's calls, in device pixels (page.js).
EM_JS(void, paintClear, (), { Module.painter.clear(); });
EM_JS(void, paintFill, (int x, int y, int w, int h, int r, int g, int b, int a),
      { Module.painter.fill(x, y, w, h, r, g, b, a); });
EM_JS(void, paintText, (const char* text, int x, int y, double size, double spacing),
      { Module.painter.text(UTF8ToString(text), x, y, size, spacing, 255, 255, 255); });
EM_JS(void, paintImage, (const char* path, int x, int y, int w, int h),
      { Module.painter.image(UTF8ToString(path), x, y, w, h); });
EM_JS(int, pageHasImage, (const char* path), { return Module.painter.hasImage(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, pageToggleFullScreen, (), { Module.painter.toggleFullScreen(); });

namespace tessolin {

namespace {

// Liberation Sans's line spacing, in units of its size: its ascender,
// descender and line gap (1854 + 434 + 67) over its 2048 units per em.
constexpr double lineSpacing = 2355.0 / 2048.0;

std::chrono::microseconds now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

struct Page {
    World world;
    ElementPalette palette = programPalette([](const std::string& path) { return pageHasImage(path.c_str()) != 0; });
    InteractionState state;
    InputAccumulator input;
    FrameRate rate{now()};
    PictureFit fit;
    Point pointer = offPicture;
};

Page& page() {
    static Page instance;
    return instance;
}

// Picture units to device pixels along one axis of the fit.
struct Axis {
    PixelEdges edges;

    Axis(std::int32_t origin, std::int32_t pixels, std::int32_t units)
        : edges{-static_cast<float>(origin) * static_cast<float>(units) / static_cast<float>(pixels),
                static_cast<float>(pixels) / static_cast<float>(units)} {}

    // The device pixel at a boundary that PixelEdges or CellSpans gave.
    std::int32_t pixelAt(float boundary) const {
        return static_cast<std::int32_t>(std::lround((boundary - edges.start) * edges.scale));
    }
    // The first device pixel whose centre lies at `unit` or past it.
    std::int32_t pixel(float unit) const { return pixelAt(edges.at(unit)); }
};

struct Frame {
    Axis x;
    Axis y;

    explicit Frame(const PictureFit& fit)
        : x(fit.left, fit.width, pictureWidth), y(fit.top, fit.height, pictureHeight) {}

    void fill(float left, float top, float right, float bottom, Rgba colour) const {
        const std::int32_t x0 = x.pixel(left), y0 = y.pixel(top);
        const std::int32_t w = x.pixel(right) - x0, h = y.pixel(bottom) - y0;
        if (w > 0 && h > 0) paintFill(x0, y0, w, h, colour.r, colour.g, colour.b, colour.a);
    }
    // A frame `thickness` wide inside the box (left, top, right, bottom).
    void ring(float left, float top, float right, float bottom, float thickness, Rgba colour) const {
        fill(left, top, right, top + thickness, colour);
        fill(left, bottom - thickness, right, bottom, colour);
        fill(left, top + thickness, left + thickness, bottom - thickness, colour);
        fill(right - thickness, top + thickness, right, bottom - thickness, colour);
    }
    void text(const std::string& text, float left, float top, unsigned size) const {
        // The first baseline lies one size below the text's top, as SFML places it.
        const double pixels = static_cast<double>(size) * static_cast<double>(y.edges.scale);
        paintText(text.c_str(), x.pixel(left), y.pixel(top + static_cast<float>(size)), pixels,
                  pixels * lineSpacing);
    }
};

// The grid as the desktop draws it: the same rectangles on the same pixels.
void drawGrid(const Frame& frame, const FrameScene& scene) {
    for (const GridRectangle& r : gridRectangles(scene.cells, scene.grid, frame.x.edges, frame.y.edges)) {
        const std::int32_t left = frame.x.pixelAt(r.left), top = frame.y.pixelAt(r.top);
        paintFill(left, top, frame.x.pixelAt(r.right) - left, frame.y.pixelAt(r.bottom) - top, r.colour.r,
                  r.colour.g, r.colour.b, r.colour.a);
    }
}

void draw(const Page& p) {
    paintClear();
    if (p.fit.width == 0 || p.fit.height == 0) return;
    const FrameScene scene = describeFrame(p.world, p.state, p.palette, p.pointer, p.rate.fps());
    const Frame frame(p.fit);
    drawGrid(frame, scene);
    if (scene.brushOutline) {
        const auto& o = *scene.brushOutline;
        const auto t = static_cast<float>(outlineThickness);
        frame.ring(static_cast<float>(o.left) - t, static_cast<float>(o.top) - t,
                   static_cast<float>(o.left + o.width) + t, static_cast<float>(o.top + o.height) + t, t,
                   outlineColour);
    }
    if (scene.readout) frame.text(*scene.readout, readoutX, readoutY, readoutCharacterSize);
    for (const PaletteSquare& square : scene.palette) {
        const Box& b = square.box;
        const auto left = static_cast<float>(b.left), top = static_cast<float>(b.top);
        const auto right = static_cast<float>(b.left + b.width), bottom = static_cast<float>(b.top + b.height);
        if (const auto* colour = std::get_if<Rgba>(&square.appearance)) {
            frame.fill(left, top, right, bottom, *colour);
        } else {
            const std::int32_t x0 = frame.x.pixel(left), y0 = frame.y.pixel(top);
            paintImage(std::get<std::string>(square.appearance).c_str(), x0, y0, frame.x.pixel(right) - x0,
                       frame.y.pixel(bottom) - y0);
        }
    }
    if (scene.paletteRing) {
        const Box& b = *scene.paletteRing;
        frame.ring(static_cast<float>(b.left), static_cast<float>(b.top), static_cast<float>(b.left + b.width),
                   static_cast<float>(b.top + b.height), static_cast<float>(ElementPalette::ringThickness),
                   ElementPalette::ringColour);
    }
    frame.text(scene.status, statusX, statusY, statusCharacterSize);
}

Point toUnits(std::int32_t x, std::int32_t y) { return page().fit.toUnits({x, y}); }

}  // namespace

}  // namespace tessolin

using namespace tessolin;

// The calls page.js makes. Positions are in the canvas's device pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE void tessolin_resize(std::int32_t width, std::int32_t height) {
    page().fit = fitPicture({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)});
}

// Whether the page binds the key of this KeyboardEvent (its code and key),
// and so keeps the browser from acting on it.
EMSCRIPTEN_KEEPALIVE int tessolin_binds(const char* code, const char* name) {
    return keyForDom(code, name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tessolin_key(const char* code, const char* name, int down) {
    if (const auto key = keyForDom(code, name)) {
        page().input.add(down ? InputEvent::keyPressed(*key) : InputEvent::keyReleased(*key));
    }
}

EMSCRIPTEN_KEEPALIVE void tessolin_button(int button, int down, std::int32_t x, std::int32_t y) {
    const Button b = buttonForDom(button);
    page().input.add(down ? InputEvent::buttonPressed(b, toUnits(x, y)) : InputEvent::buttonReleased(b));
}

EMSCRIPTEN_KEEPALIVE void tessolin_pointer(std::int32_t x, std::int32_t y) {
    page().pointer = toUnits(x, y);
    page().input.add(InputEvent::pointerMoved(page().pointer));
}

EMSCRIPTEN_KEEPALIVE void tessolin_pointer_left() {
    page().pointer = offPicture;
    page().input.add(InputEvent::pointerLeft());
}

EMSCRIPTEN_KEEPALIVE void tessolin_wheel(int step) { page().input.add(InputEvent::wheel(static_cast<float>(step))); }

EMSCRIPTEN_KEEPALIVE void tessolin_focus_lost() { page().input.add(InputEvent::focusLost()); }

// One frame's decisions; returns the block in milliseconds during which the
// page takes no frame and no input. Quit and close have no meaning in a
// page: a tab closes it.
EMSCRIPTEN_KEEPALIVE int tessolin_frame() {
    Page& p = page();
    p.rate.countFrame(now());
    const FrameActions actions = runFrame(p.input.take(), p.state, p.world, p.palette);
    if (actions.toggleFullScreen) pageToggleFullScreen();
    return static_cast<int>(actions.block.count());
}

EMSCRIPTEN_KEEPALIVE void tessolin_draw() { draw(page()); }

// What the page's controls show: the brush size, the pause and the view.
EMSCRIPTEN_KEEPALIVE int tessolin_brush_size() { return page().state.brushSize; }
EMSCRIPTEN_KEEPALIVE int tessolin_paused() { return page().state.paused ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int tessolin_temperature_view() { return page().state.temperatureView ? 1 : 0; }

}  // extern "C"
