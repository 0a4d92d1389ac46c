/*
 * Scope guards for a directory, the working directory and a stream's buffer: constructors make the
 * change and destructors undo it, so nested guards on the same thing must end in reverse order.
 */
#include "tests/support/helpers.hpp"

#include <atomic>
#include <random>
#include <system_error>

namespace tessolin::testing {

std::filesystem::path runDirectory() { return TESSOLIN_TEST_RUN_DIR; }

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // The counter keeps names apart within one process even when two seeds are equal.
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
    // With an error code a failed change back is dropped; throwing from a destructor would end the
    // run.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

CaptureStream::CaptureStream(std::ostream& stream)
    : stream_(stream), previous_(stream.rdbuf(captured_.rdbuf())) {}

CaptureStream::~CaptureStream() { stream_.rdbuf(previous_); }

std::string CaptureStream::text() const { return captured_.str(); }

}  // namespace tessolin::testing
