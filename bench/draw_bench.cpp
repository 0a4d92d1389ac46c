// Everything a frame draws, one piece at a time, into a render texture of
// the window's size, on the scene the frame-cost comparison paints: the grid
// in both views (also on the mixed scene), drawn by the texture and by the
// flat rectangles in one draw (quads on SFML 2), beside every cell as two
// triangles in one draw and the per-cell rectangle shapes that all must
// match, the brush outline, the inspector (with the font cost split
// out), the palette, the status text, and a whole frame short of presenting.
//
// Every measured piece clears the texture first (the whole frame does its
// step and the grid's upload before that, as the program does) and waits for
// the GL driver to finish (glFinish), so the figures hold the rasterising
// too; "clear" is that floor alone. Time is wall time; CPU is the whole
// process's, which counts the threads of a software rasteriser as well.
//
// Needs an X display: run it under xvfb-run. It works in the run folder, so
// the font and the icons are the ones the program reads.
//
// With --size=WIDTHxHEIGHT the target has that size and shows the picture
// through the view the program sets for a window of that size (the largest
// scale that fits, centred), so every piece is drawn at that scale; the
// default is the picture's own 650 x 550. With --window the target is a
// window of that size, drawn into but never presented, instead of a render
// texture: the window's framebuffer is the one the program draws into, and
// Mesa's llvmpipe fills flat quads far faster there than in a render
// texture's (bench/README.md).

#include "app/frame.hpp"
#include "app/frame_drawing.hpp"
#include "app/picture.hpp"
#include "app/platform.hpp"
#include "app/program_palette.hpp"
#include "app/program_window.hpp"
#include "app/status_overlay.hpp"
#include "bench/scenes.hpp"
#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/cell_readout.hpp"
#include "render/palette.hpp"
#include "render/palette_images.hpp"
#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using tessolin::World;

constexpr std::int32_t mouseX = 275;  // over the grid's middle, as in the comparison
constexpr std::int32_t mouseY = 275;
constexpr std::int32_t brushSize = 5;
const sf::Color black{0, 0, 0, 255};

void finish(sf::RenderTarget& target) {
    [[maybe_unused]] const bool active = target.setActive(true);
    glFinish();
}

// The grid as the picture is defined: one rectangle, reused for every cell,
// one draw call per cell.
void drawPerCellRectangles(const World& world, sf::RenderTarget& target, bool temperatureView) {
    const auto edge = static_cast<float>(world.cellSize);
    sf::RectangleShape square({edge, edge});
    const std::int32_t p = world.pitch();
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const tessolin::Cell& cell =
                world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            square.setPosition({static_cast<float>(x * p), static_cast<float>(y * p)});
            square.setFillColor(tessolin::toSfml(
                temperatureView ? tessolin::temperatureColour(cell.temperature)
                                : tessolin::materialColour(cell.type).value_or(tessolin::unknownColour)));
            target.draw(square, sf::RenderStates::Default);
        }
    }
}

// Every cell as two triangles, in one draw: what a rasteriser that takes no
// fast path for quads meets (SFML 3 has no quads).
void drawTwoTrianglesPerCell(const World& world, sf::RenderTarget& target, bool temperatureView) {
    std::vector<sf::Vertex> vertices;
    const auto edge = static_cast<float>(world.cellSize);
    const std::int32_t p = world.pitch();
    for (std::int32_t y = 0; y < world.height; ++y) {
        for (std::int32_t x = 0; x < world.width; ++x) {
            const tessolin::Cell& cell =
                world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            const sf::Color colour = tessolin::toSfml(
                temperatureView ? tessolin::temperatureColour(cell.temperature)
                                : tessolin::materialColour(cell.type).value_or(tessolin::unknownColour));
            const sf::Vector2f a{static_cast<float>(x * p), static_cast<float>(y * p)};
            const sf::Vector2f c = a + sf::Vector2f{edge, edge};
            const sf::Vector2f b{c.x, a.y};
            const sf::Vector2f d{a.x, c.y};
            for (const sf::Vector2f& corner : {a, b, c, a, c, d}) {
                vertices.push_back(sf::Vertex{corner, colour});
            }
        }
    }
    target.draw(vertices.data(), vertices.size(), sf::PrimitiveType::Triangles,
                sf::RenderStates(sf::BlendNone));
}

// Everything the benchmarks draw with, made once.
struct Fixture {
    sf::RenderTexture texture;
    std::optional<tessolin::ProgramWindow> window;
    sf::RenderTarget* target = &texture;  // or the window
    World mixed = tessolin::bench::mixedScene();
    World painted = tessolin::bench::paintedScene();
    World running = tessolin::bench::paintedScene();  // stepped by the whole-frame benchmark
    tessolin::PaletteImages images;
    tessolin::ElementPalette palette = tessolin::programPalette(images.loader());
    tessolin::StatusOverlay overlay{tessolin::fontFile};
    sf::Font font;  // loaded once, for the cached-font figures
};

// Registers one drawing benchmark: what comes before the clear, the clear, the
// piece, wait for the driver.
void addDrawing(const std::string& name, Fixture& f, std::function<void()> piece,
                std::function<void()> beforeClear = [] {}) {
    benchmark::RegisterBenchmark(name.c_str(), [&f, piece, beforeClear](benchmark::State& state) {
        for (auto _ : state) {
            beforeClear();
            f.target->clear(black);
            piece();
            finish(*f.target);
        }
    })
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond);
}

void addPlain(const std::string& name, std::function<void()> work) {
    benchmark::RegisterBenchmark(name.c_str(), [work](benchmark::State& state) {
        for (auto _ : state) work();
    })
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond);
}

void registerAll(Fixture& f) {
    sf::RenderTarget& target = *f.target;
    addDrawing("clear", f, [] {});
    for (const bool temperatureView : {false, true}) {
        const std::string view = temperatureView ? "temperature" : "material";
        for (const World* world : {&f.painted, &f.mixed}) {
            const std::string scene = world == &f.painted ? "painted" : "mixed";
            // World::draw both ways, after prepareGrid before the clear as
            // the program does: the texture (where shaders work, as here)
            // and the flat rectangles.
            for (const auto path : {tessolin::GridPath::Texture, tessolin::GridPath::Rectangles}) {
                const bool texture = path == tessolin::GridPath::Texture;
                const auto colours = std::make_shared<std::vector<tessolin::Rgba>>();
                const tessolin::GridGeometry geometry{world->width, world->height, world->cellSize,
                                                      world->cellGap};
                addDrawing(
                    std::string("grid/") + (texture ? "texture/" : "rectangles/") + view + "/" +
                        scene,
                    f,
                    [colours, geometry, &target] {
                        tessolin::drawGrid(target, *colours, geometry);
                        tessolin::forceGridPath(std::nullopt);
                    },
                    [world, temperatureView, path, colours, geometry] {
                        tessolin::forceGridPath(path);
                        *colours = tessolin::gridColours(*world, temperatureView);
                        tessolin::prepareGrid(*colours, geometry);
                    });
            }
            addDrawing("grid/two_triangles_per_cell/" + view + "/" + scene, f,
                       [world, &target, temperatureView] {
                           drawTwoTrianglesPerCell(*world, target, temperatureView);
                       });
            addDrawing("grid/per_cell_rectangles/" + view + "/" + scene, f,
                       [world, &target, temperatureView] {
                           drawPerCellRectangles(*world, target, temperatureView);
                       });
        }
    }
    addDrawing("brush_outline", f, [&f, &target] {
        f.overlay.drawBrushOutline(target, *tessolin::brushOutline(f.painted, brushSize, mouseX, mouseY));
    });
    addDrawing("inspector/over_grid", f,
               [&f, &target] { f.painted.drawInspector(target, mouseX, mouseY); });
    addDrawing("inspector/off_grid", f, [&f, &target] { f.painted.drawInspector(target, 600, 100); });
    // The parts of the inspector's cost: loading the font alone, and the same
    // readout drawn with a font that stays loaded.
    addPlain("font/load", [] {
        sf::Font font;
        benchmark::DoNotOptimize(tessolin::sfc::openFont(font, tessolin::fontFile));
    });
    addDrawing("inspector_text/kept_font", f, [&f, &target] {
        const auto readout = tessolin::inspectorReadout(f.painted, mouseX, mouseY);
        sf::Text text =
            tessolin::sfc::makeText(f.font, *readout, tessolin::readoutCharacterSize);
        text.setPosition({tessolin::readoutX, tessolin::readoutY});
        target.draw(text, sf::RenderStates::Default);
    });
    // What telling a changed font file from an unchanged one costs per frame.
    addPlain("font/identity/stat", [] {
        struct stat info {};
        benchmark::DoNotOptimize(::stat(tessolin::fontFile, &info));
        benchmark::DoNotOptimize(info.st_ino);
    });
    addPlain("font/identity/filesystem_and_stat", [] {
        std::error_code error;
        benchmark::DoNotOptimize(std::filesystem::last_write_time(tessolin::fontFile, error));
        benchmark::DoNotOptimize(std::filesystem::file_size(tessolin::fontFile, error));
        struct stat info {};
        benchmark::DoNotOptimize(::stat(tessolin::fontFile, &info));
    });
    addDrawing("palette", f, [&f, &target] {
        f.images.draw(target, f.palette.squares(tessolin::pictureSize),
                      f.palette.ring(tessolin::pictureSize));
    });
    addDrawing("status_text/update_draw", f, [&f, &target] {
        f.overlay.draw(target, tessolin::statusString("", f.palette.selectedName(), "standard", 15.0f));
    });
    // A whole frame of the running program but for presenting it: the step
    // on the painted scene as it settles, then the scene worked out and drawn
    // as the program draws it, its clear included.
    addPlain("frame/without_present", [&f, &target] {
        f.running.update();
        tessolin::InteractionState state;
        state.brushSize = brushSize;
        tessolin::drawScene(target,
                            tessolin::describeFrame(f.running, state, f.palette, {mouseX, mouseY}, 15.0f),
                            f.overlay, f.images);
        finish(target);
    });
}

// Takes --size=WIDTHxHEIGHT and --window out of the arguments, which then go
// to Google Benchmark; the picture's size without it, nothing for a size that
// is not one.
std::optional<sf::Vector2u> takeOptions(int& argc, char** argv, bool& window) {
    sf::Vector2u size{tessolin::pictureSize.width, tessolin::pictureSize.height};
    const char* const flag = "--size=";
    int kept = 1;
    bool good = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
            continue;
        }
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        char* end = nullptr;
        const unsigned long width = std::strtoul(argv[i] + std::strlen(flag), &end, 10);
        const unsigned long height = *end == 'x' ? std::strtoul(end + 1, &end, 10) : 0;
        good = good && *end == '\0' && width > 0 && height > 0 && width <= 8192 && height <= 8192;
        size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!good) return std::nullopt;
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    const auto size = takeOptions(argc, argv, window);
    if (!size) {
        std::cerr << "draw_bench: --size takes WIDTHxHEIGHT, each from 1 to 8192" << std::endl;
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(TESSOLIN_BENCH_RUN_DIR, error);
    if (error) {
        std::cerr << "cannot enter the run folder " << TESSOLIN_BENCH_RUN_DIR << ": "
                  << error.message() << std::endl;
        return 1;
    }
    Fixture fixture;
    if (window) {
        const tessolin::PixelSize pixels{size->x, size->y};
        fixture.window.emplace(pixels, tessolin::centredCorner(pixels, tessolin::desktopMetrics()),
                               "draw_bench", sf::Image(), 0);
        fixture.target = &fixture.window->window();
    }
    if ((window ? !fixture.window->isOpen()
                : !tessolin::sfc::createRenderTexture(fixture.texture, size->x, size->y)) ||
        !tessolin::sfc::openFont(fixture.font, tessolin::fontFile) ||
        fixture.palette.items.size() != 6) {
        std::cerr << "cannot set up: target, font or icons missing" << std::endl;
        return 1;
    }
    fixture.palette.selected = 2;  // water, the last material the frame-cost comparison paints
    const tessolin::Size targetSize{size->x, size->y};
    fixture.target->setView(tessolin::pictureView(tessolin::fitPicture(targetSize), targetSize));
    benchmark::AddCustomContext("target", std::string(window ? "window " : "render texture ") +
                                              std::to_string(size->x) + "x" +
                                              std::to_string(size->y));
    registerAll(fixture);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
