// Counts the frames a program presents, for the frame-cost comparison: a
// library loaded into the program with LD_PRELOAD that wraps glXSwapBuffers,
// the call with which SFML presents a window's frame on X11. With
// TESSOLIN_SWAP_COUNTER set to a file's path, it keeps two 64-bit numbers at
// the start of that file, shared with whoever maps or reads it: the frames
// presented so far and the wall time spent inside glXSwapBuffers in
// nanoseconds (where a software rasteriser finishes the frame and hands it to
// the X server). Without the variable it only passes the call on.
//
// SFML 2.5 calls glXSwapBuffers through the dynamic linker, so the wrapper
// sees every frame; a build whose GL loader looks the function up itself
// (SFML 3 loads GLX through glad) is not seen, and the file stays at zero.

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

struct Counts {
    std::atomic<std::uint64_t> frames;
    std::atomic<std::uint64_t> swapNanoseconds;
};

using SwapBuffers = void (*)(Display*, GLXDrawable);

Counts* openCounts() {
    const char* path = std::getenv("TESSOLIN_SWAP_COUNTER");
    if (path == nullptr || *path == '\0') return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    void* shared = nullptr;
    if (ftruncate(fd, sizeof(Counts)) == 0) {
        shared = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    close(fd);
    return shared == MAP_FAILED ? nullptr : static_cast<Counts*>(shared);
}

std::uint64_t nowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static Counts* const counts = openCounts();
    if (next == nullptr) return;
    const std::uint64_t begin = counts != nullptr ? nowNanoseconds() : 0;
    next(display, drawable);
    if (counts != nullptr) {
        counts->swapNanoseconds.fetch_add(nowNanoseconds() - begin, std::memory_order_relaxed);
        counts->frames.fetch_add(1, std::memory_order_relaxed);
    }
}
