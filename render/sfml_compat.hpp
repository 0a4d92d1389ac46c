#pragma once

// Every difference between the SFML 2.5 and SFML 3 APIs that Tessolin meets
// lives in this header (and SFML 2.6's scancodes, which SFML 3 has too); the
// rest of the code is the same for all of them.

#include <SFML/Config.hpp>
#include <SFML/Graphics.hpp>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tessolin::sfc {

// Where a key lies on the keyboard, named after the key of a US keyboard
// there, for the places that the program's keys may act by; Other for the
// rest, and for every key where the event does not say.
enum class KeyPlace { Other, Space, F, Num1, Num2, Numpad1, Numpad2 };

// A window event reduced to what the program acts on.
struct Event {
    enum class Kind {
        Closed,
        MouseButtonPressed,
        MouseButtonReleased,
        MouseWheelScrolled,
        MouseMoved,
        MouseLeft,
        KeyPressed,
        KeyReleased,
        FocusLost,
        Resized,
        Other
    };

    Kind kind = Kind::Other;
    std::int32_t x = 0;          // MouseButtonPressed, MouseMoved: position in window pixels
    std::int32_t y = 0;
    sf::Mouse::Button button = sf::Mouse::Button::Left;  // MouseButtonPressed, MouseButtonReleased
    bool verticalWheel = false;  // MouseWheelScrolled: true for the vertical wheel
    float delta = 0.0f;          // MouseWheelScrolled: wheel offset
    sf::Keyboard::Key key = sf::Keyboard::Key::Unknown;  // KeyPressed, KeyReleased: what the layout makes of it
    KeyPlace place = KeyPlace::Other;                    // KeyPressed, KeyReleased
};

// SFML 3 opens an X input method in the user's locale with a window, and
// libX11 then parses that locale's compose table (512 KB for a UTF-8 locale,
// read a character at a time) before the window can open. Tessolin reads
// keys, never composed text, so libX11 is given an empty table: the first
// frame comes about 20 ms earlier, as early as on SFML 2.5, which keeps the
// C locale and its 20 KB table (start-up of bench/frame_cost.py; bench/README.md).
// Called before SFML makes or adopts an X11 window; nothing elsewhere.
inline void skipComposeTable() {
#if SFML_VERSION_MAJOR >= 3 && (defined(SFML_SYSTEM_LINUX) || defined(SFML_SYSTEM_FREEBSD) || \
                                defined(SFML_SYSTEM_OPENBSD) || defined(SFML_SYSTEM_NETBSD))
    setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
}

#if SFML_VERSION_MAJOR >= 3 || SFML_VERSION_MINOR >= 6
// SFML 2.6 and 3 say in a key event where the key lies (its scancode).
inline constexpr bool keyEventsTellPlace = true;

inline KeyPlace placeOf(sf::Keyboard::Scancode code) {
    switch (code) {
        case sf::Keyboard::Scan::Space: return KeyPlace::Space;
        case sf::Keyboard::Scan::F: return KeyPlace::F;
        case sf::Keyboard::Scan::Num1: return KeyPlace::Num1;
        case sf::Keyboard::Scan::Num2: return KeyPlace::Num2;
        case sf::Keyboard::Scan::Numpad1: return KeyPlace::Numpad1;
        case sf::Keyboard::Scan::Numpad2: return KeyPlace::Numpad2;
        default: return KeyPlace::Other;
    }
}
#else
// SFML 2.5 does not: on X11 the platform layer reads the keys itself
// (PlatformWindow::keyEvents).
inline constexpr bool keyEventsTellPlace = false;
#endif

#if SFML_VERSION_MAJOR >= 3

// A window as SFML makes it, where it makes it, for the platform layer
// (app/platform.hpp), through which every window is opened.
inline void createWindowed(sf::RenderWindow& window, unsigned width, unsigned height,
                           const std::string& title) {
    window.create(sf::VideoMode({width, height}, 32), title, sf::Style::Default,
                  sf::State::Windowed, sf::ContextSettings{});
}

// Full screen at the desktop's resolution.
inline void createFullScreenWindow(sf::RenderWindow& window, const std::string& title) {
    window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Default, sf::State::Fullscreen,
                  sf::ContextSettings{});
}

inline std::optional<Event> pollEvent(sf::Window& window) {
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event) return std::nullopt;
    Event out;
    if (event->is<sf::Event::Closed>()) {
        out.kind = Event::Kind::Closed;
    } else if (const auto* press = event->getIf<sf::Event::MouseButtonPressed>()) {
        out.kind = Event::Kind::MouseButtonPressed;
        out.x = press->position.x;
        out.y = press->position.y;
        out.button = press->button;
    } else if (const auto* release = event->getIf<sf::Event::MouseButtonReleased>()) {
        out.kind = Event::Kind::MouseButtonReleased;
        out.button = release->button;
    } else if (const auto* scroll = event->getIf<sf::Event::MouseWheelScrolled>()) {
        out.kind = Event::Kind::MouseWheelScrolled;
        out.verticalWheel = scroll->wheel == sf::Mouse::Wheel::Vertical;
        out.delta = scroll->delta;
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        out.kind = Event::Kind::MouseMoved;
        out.x = moved->position.x;
        out.y = moved->position.y;
    } else if (event->is<sf::Event::MouseLeft>()) {
        out.kind = Event::Kind::MouseLeft;
    } else if (event->is<sf::Event::FocusLost>()) {
        out.kind = Event::Kind::FocusLost;
    } else if (event->is<sf::Event::Resized>()) {
        out.kind = Event::Kind::Resized;
    } else if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
        out.kind = Event::Kind::KeyPressed;
        out.key = key->code;
        out.place = placeOf(key->scancode);
    } else if (const auto* released = event->getIf<sf::Event::KeyReleased>()) {
        out.kind = Event::Kind::KeyReleased;
        out.key = released->code;
        out.place = placeOf(released->scancode);
    }
    return out;
}

inline bool openFont(sf::Font& font, const std::string& path) { return font.openFromFile(path); }

// The bytes must stay alive and unchanged for as long as the font is used.
inline bool openFontFromMemory(sf::Font& font, const void* data, std::size_t size) {
    return font.openFromMemory(data, size);
}

inline sf::Text makeText(const sf::Font& font, const sf::String& string, unsigned size) {
    return sf::Text(font, string, size);
}

// Lays a colour premultiplied by its alpha over the target.
inline sf::BlendMode premultipliedAlpha() {
    return sf::BlendMode(sf::BlendMode::Factor::One, sf::BlendMode::Factor::OneMinusSrcAlpha);
}

inline sf::Image makeImage(unsigned width, unsigned height, sf::Color fill) {
    return sf::Image({width, height}, fill);
}

inline void setPixel(sf::Image& image, unsigned x, unsigned y, sf::Color color) {
    image.setPixel({x, y}, color);
}

inline void setIcon(sf::Window& window, const sf::Image& icon) {
    window.setIcon(icon.getSize(), icon.getPixelsPtr());
}

// The window's handle in the system's window API (an X11 window, a Win32 HWND).
inline sf::WindowHandle nativeHandle(const sf::Window& window) { return window.getNativeHandle(); }

inline sf::Color getPixel(const sf::Image& image, unsigned x, unsigned y) {
    return image.getPixel({x, y});
}

inline bool createRenderTexture(sf::RenderTexture& texture, unsigned width, unsigned height) {
    return texture.resize({width, height});
}

// Gives the texture a new size and undefined contents.
inline bool createTexture(sf::Texture& texture, unsigned width, unsigned height) {
    return texture.resize({width, height});
}

inline sf::FloatRect floatRect(float left, float top, float width, float height) {
    return sf::FloatRect({left, top}, {width, height});
}

inline sf::Vector2i rectSize(const sf::IntRect& rect) { return rect.size; }

// How flat rectangles are drawn in one draw (appendRectangle, drawRectangles):
// SFML 3 has no quads, so each rectangle is two triangles.
inline constexpr bool rectanglesAreQuads = false;
inline constexpr sf::PrimitiveType rectanglePrimitive = sf::PrimitiveType::Triangles;

#else  // SFML 2.5

inline void createWindowed(sf::RenderWindow& window, unsigned width, unsigned height,
                           const std::string& title) {
    window.create(sf::VideoMode(width, height, 32), title, sf::Style::Default,
                  sf::ContextSettings{});
}

// Full screen at the desktop's resolution.
inline void createFullScreenWindow(sf::RenderWindow& window, const std::string& title) {
    window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen,
                  sf::ContextSettings{});
}

inline std::optional<Event> pollEvent(sf::Window& window) {
    sf::Event event;
    if (!window.pollEvent(event)) return std::nullopt;
    Event out;
    switch (event.type) {
        case sf::Event::Closed:
            out.kind = Event::Kind::Closed;
            break;
        case sf::Event::MouseButtonPressed:
            out.kind = Event::Kind::MouseButtonPressed;
            out.x = event.mouseButton.x;
            out.y = event.mouseButton.y;
            out.button = event.mouseButton.button;
            break;
        case sf::Event::MouseButtonReleased:
            out.kind = Event::Kind::MouseButtonReleased;
            out.button = event.mouseButton.button;
            break;
        case sf::Event::MouseWheelScrolled:
            out.kind = Event::Kind::MouseWheelScrolled;
            out.verticalWheel = event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel;
            out.delta = event.mouseWheelScroll.delta;
            break;
        case sf::Event::MouseMoved:
            out.kind = Event::Kind::MouseMoved;
            out.x = event.mouseMove.x;
            out.y = event.mouseMove.y;
            break;
        case sf::Event::MouseLeft:
            out.kind = Event::Kind::MouseLeft;
            break;
        case sf::Event::LostFocus:
            out.kind = Event::Kind::FocusLost;
            break;
        case sf::Event::Resized:
            out.kind = Event::Kind::Resized;
            break;
        case sf::Event::KeyPressed:
        case sf::Event::KeyReleased:
            out.kind = event.type == sf::Event::KeyPressed ? Event::Kind::KeyPressed
                                                           : Event::Kind::KeyReleased;
            out.key = event.key.code;
#if SFML_VERSION_MINOR >= 6
            out.place = placeOf(event.key.scancode);
#endif
            break;
        default:
            break;
    }
    return out;
}

inline bool openFont(sf::Font& font, const std::string& path) { return font.loadFromFile(path); }

// The bytes must stay alive and unchanged for as long as the font is used.
inline bool openFontFromMemory(sf::Font& font, const void* data, std::size_t size) {
    return font.loadFromMemory(data, size);
}

inline sf::Text makeText(const sf::Font& font, const sf::String& string, unsigned size) {
    return sf::Text(string, font, size);
}

// Lays a colour premultiplied by its alpha over the target.
inline sf::BlendMode premultipliedAlpha() {
    return sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha);
}

inline sf::Image makeImage(unsigned width, unsigned height, sf::Color fill) {
    sf::Image image;
    image.create(width, height, fill);
    return image;
}

inline void setPixel(sf::Image& image, unsigned x, unsigned y, sf::Color color) {
    image.setPixel(x, y, color);
}

inline void setIcon(sf::Window& window, const sf::Image& icon) {
    window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
}

inline sf::WindowHandle nativeHandle(const sf::Window& window) { return window.getSystemHandle(); }

inline sf::Color getPixel(const sf::Image& image, unsigned x, unsigned y) {
    return image.getPixel(x, y);
}

inline bool createRenderTexture(sf::RenderTexture& texture, unsigned width, unsigned height) {
    return texture.create(width, height);
}

// Gives the texture a new size and undefined contents.
inline bool createTexture(sf::Texture& texture, unsigned width, unsigned height) {
    return texture.create(width, height);
}

inline sf::FloatRect floatRect(float left, float top, float width, float height) {
    return sf::FloatRect(left, top, width, height);
}

inline sf::Vector2i rectSize(const sf::IntRect& rect) { return {rect.width, rect.height}; }

// How flat rectangles are drawn in one draw (appendRectangle, drawRectangles):
// quads, four corners each. In a window, Mesa's software rasteriser fills flat
// quads in far less time than the two triangles of each (bench/README.md).
inline constexpr bool rectanglesAreQuads = true;
inline constexpr sf::PrimitiveType rectanglePrimitive = sf::Quads;

#endif

// Adds a flat rectangle of one colour to `vertices`, as rectanglePrimitive draws it.
inline void appendRectangle(std::vector<sf::Vertex>& vertices, sf::Vector2f topLeft,
                            sf::Vector2f bottomRight, sf::Color colour) {
    const sf::Vector2f a = topLeft;
    const sf::Vector2f b{bottomRight.x, topLeft.y};
    const sf::Vector2f c = bottomRight;
    const sf::Vector2f d{topLeft.x, bottomRight.y};
    if constexpr (rectanglesAreQuads) {
        for (const sf::Vector2f& corner : {a, b, c, d}) vertices.push_back(sf::Vertex{corner, colour});
    } else {
        for (const sf::Vector2f& corner : {a, b, c, a, c, d}) vertices.push_back(sf::Vertex{corner, colour});
    }
}

// Draws the rectangles that appendRectangle added, in one draw call.
inline void drawRectangles(sf::RenderTarget& target, const std::vector<sf::Vertex>& vertices,
                           const sf::RenderStates& states) {
    if (!vertices.empty()) target.draw(vertices.data(), vertices.size(), rectanglePrimitive, states);
}

}  // namespace tessolin::sfc
