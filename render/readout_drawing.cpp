#include "render/readout_drawing.hpp"

#include "render/cell_readout.hpp"
#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

namespace tessolin {

namespace {

// What tells one version of a file from another: a file replaced, rewritten,
// renamed over or made unreadable differs in at least one of these.
struct FileIdentity {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
#if defined(__unix__) || defined(__APPLE__)
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t changedSeconds = 0;  // status change: also moves on chmod
    std::int64_t changedNanoseconds = 0;
#endif

    bool operator==(const FileIdentity&) const = default;
};

// The identity of a regular file, or nothing when there is none to read.
std::optional<FileIdentity> identify(const char* path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    FileIdentity id;
    id.size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    id.written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
#if defined(__unix__) || defined(__APPLE__)
    struct stat status {};
    if (stat(path, &status) != 0) return std::nullopt;
    id.device = status.st_dev;
    id.inode = status.st_ino;
#if defined(__APPLE__)
    id.changedSeconds = status.st_ctimespec.tv_sec;
    id.changedNanoseconds = status.st_ctimespec.tv_nsec;
#else
    id.changedSeconds = status.st_ctim.tv_sec;
    id.changedNanoseconds = status.st_ctim.tv_nsec;
#endif
#endif
    return id;
}

// The readout's font, kept between frames while its file stays the same, so
// that a frame costs one look at the file instead of a load and a fresh set
// of glyphs. Whatever happens to the file shows from the next frame on: gone
// or unreadable, no font; replaced or rewritten, the new one. The font is
// loaded from a copy of the file's bytes, so a later change to the file never
// reaches a font in use. Kept for speed: a load alone takes about 40 us a
// frame (draw_bench font/load, before a fresh font renders any glyph),
// against 60 to 110 us for drawing the readout with a kept font
// (inspector_text/kept_font less clear); a look at the file takes 7 us.
class FontCache {
public:
    const sf::Font* font(const char* path) {
        const auto id = identify(path);
        if (!id) {
            forget();
            return nullptr;
        }
        if (font_ && id == identity_) return &*font_;
        forget();
        std::ifstream file(path, std::ios::binary);
        if (!file.is_open()) return nullptr;
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Loaded but not yet remembered: a failure is tried again next frame.
        bytes_ = std::move(bytes);
        font_.emplace();
        if (bytes_.empty() || !sfc::openFontFromMemory(*font_, bytes_.data(), bytes_.size())) {
            forget();
            return nullptr;
        }
        identity_ = *id;
        return &*font_;
    }

private:
    void forget() {
        font_.reset();
        bytes_.clear();
        identity_.reset();
    }

    std::optional<FileIdentity> identity_;
    std::vector<char> bytes_;  // the font reads its glyphs from here
    std::optional<sf::Font> font_;
};

}  // namespace

void drawReadout(sf::RenderTarget& target, const std::string& readout) {
    // Any failure (no font, no memory) skips this frame's readout silently;
    // the next frame tries again.
    try {
        // Never destroyed: the font's textures must not outlive the graphics
        // library's own state at exit.
        static FontCache* const cache = new FontCache;
        const sf::Font* font = cache->font(fontFile);
        if (font == nullptr) return;
        sf::Text text = sfc::makeText(*font, readout, readoutCharacterSize);
        text.setPosition({readoutX, readoutY});
        drawScaledText(target, text);
    } catch (...) {
    }
}

void World::drawInspector(sf::RenderTarget& target, std::int32_t mouseX,
                          std::int32_t mouseY) const {
    if (const auto readout = inspectorReadout(*this, mouseX, mouseY)) drawReadout(target, *readout);
}

}  // namespace tessolin
