#include "tests/support/display.hpp"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace tessolin::testing {

bool displayAvailable() {
    static const bool available = [] {
        if (std::getenv("DISPLAY") == nullptr) return false;
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        XCloseDisplay(display);
        return true;
    }();
    return available;
}

bool displayRequired() { return std::getenv("TESSOLIN_REQUIRE_DISPLAY") != nullptr; }

std::filesystem::path runDirectory() { return TESSOLIN_TEST_RUN_DIR; }

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("tessolin-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

CaptureStream::CaptureStream(std::ostream& stream)
    : stream_(stream), previous_(stream.rdbuf(captured_.rdbuf())) {}

CaptureStream::~CaptureStream() { stream_.rdbuf(previous_); }

std::string CaptureStream::text() const { return captured_.str(); }

}  // namespace tessolin::testing
