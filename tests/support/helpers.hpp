#pragma once

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

namespace tessolin::testing {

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
