#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace tessolin::testing {

// True when an X display can be opened. Drawing into a render texture needs
// one, and SFML aborts the process when it cannot open it.
bool displayAvailable();

// For tests that draw: skips them without a display, or fails them when the
// test run promised one (TESSOLIN_REQUIRE_DISPLAY is set by scripts/test).
#define TESSOLIN_NEED_DISPLAY()                                                         \
    do {                                                                                \
        if (!::tessolin::testing::displayAvailable()) {                                 \
            if (::tessolin::testing::displayRequired()) FAIL() << "no X display";       \
            GTEST_SKIP() << "no X display; run the tests under xvfb-run";               \
        }                                                                               \
    } while (false)

bool displayRequired();

// The build's run folder, which holds ARIAL.TTF and the icons.
std::filesystem::path runDirectory();

// A fresh empty directory that is removed again at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Changes the working directory for the scope.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Captures what is written to a standard stream during the scope.
class CaptureStream {
public:
    explicit CaptureStream(std::ostream& stream);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;
    std::string text() const;

private:
    std::ostream& stream_;
    std::ostringstream captured_;  // constructed before it replaces the stream's buffer
    std::streambuf* previous_;
};

}  // namespace tessolin::testing
