// Counts the frames a program presents, for the frame-cost comparison: a
// library loaded into the program with LD_PRELOAD that wraps glXSwapBuffers,
// the call with which SFML presents a window's frame on X11. With
// TESSOLIN_SWAP_COUNTER set to a file's path, it keeps two 64-bit numbers at
// the start of that file, shared with whoever maps or reads it: the frames
// presented so far and the wall time spent inside glXSwapBuffers in
// nanoseconds (where a software rasteriser finishes the frame and hands it to
// the X server). Without the variable it only passes the call on.
//
// A program can reach glXSwapBuffers three ways, and each is wrapped: through
// the dynamic linker (SFML 2.5 links libGL); with dlsym on a handle of its
// own (SFML 3's GL loader opens libGL itself); and through
// glXGetProcAddress or glXGetProcAddressARB, which that loader also finds
// with dlsym. Each hands out the wrapper and keeps the function it stands
// for.

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct Counts {
    std::atomic<std::uint64_t> frames;
    std::atomic<std::uint64_t> swapNanoseconds;
};

using SwapBuffers = void (*)(Display*, GLXDrawable);
using ProcAddress = void (*(*)(const GLubyte*))();
using Dlsym = void* (*)(void*, const char*);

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

// The dynamic linker's own dlsym, which ours stands in front of. dlvsym is
// not wrapped, so it can find it; glibc 2.34 gave dlsym a new version.
Dlsym realDlsym() {
    static const Dlsym real = [] {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr) found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        return reinterpret_cast<Dlsym>(found);
    }();
    return real;
}

// The functions the wrappers stand for, as the program's lookups found them.
std::atomic<SwapBuffers> nextSwap{nullptr};
std::atomic<ProcAddress> nextProcAddress{nullptr};
std::atomic<ProcAddress> nextProcAddressArb{nullptr};

template <typename Function>
Function lookUpNext(std::atomic<Function>& next, const char* name) {
    Function found = next.load();
    if (found == nullptr && realDlsym() != nullptr) {
        found = reinterpret_cast<Function>(realDlsym()(RTLD_NEXT, name));
        if (found != nullptr) next.store(found);
    }
    return found;
}

void (*wrapped(const char* name, void (*found)()))();

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static Counts* const counts = openCounts();
    const SwapBuffers next = lookUpNext(nextSwap, "glXSwapBuffers");
    if (next == nullptr) return;
    const std::uint64_t begin = counts != nullptr ? nowNanoseconds() : 0;
    next(display, drawable);
    if (counts != nullptr) {
        counts->swapNanoseconds.fetch_add(nowNanoseconds() - begin, std::memory_order_relaxed);
        counts->frames.fetch_add(1, std::memory_order_relaxed);
    }
}

extern "C" void (*glXGetProcAddressARB(const GLubyte* name))() {
    const ProcAddress next = lookUpNext(nextProcAddressArb, "glXGetProcAddressARB");
    if (next == nullptr) return nullptr;
    return wrapped(reinterpret_cast<const char*>(name), next(name));
}

extern "C" void (*glXGetProcAddress(const GLubyte* name))() {
    const ProcAddress next = lookUpNext(nextProcAddress, "glXGetProcAddress");
    if (next == nullptr) return nullptr;
    return wrapped(reinterpret_cast<const char*>(name), next(name));
}

extern "C" void* dlsym(void* handle, const char* name) {
    const Dlsym real = realDlsym();
    if (real == nullptr) return nullptr;
    void* found = real(handle, name);
    if (found == nullptr) return found;
    return reinterpret_cast<void*>(wrapped(name, reinterpret_cast<void (*)()>(found)));
}

namespace {

// `found` is what a lookup of `name` found: our wrapper in its place, when
// it is one of the wrapped functions, with `found` kept as what it calls
// (unless it is the wrapper itself, which a lookup in every library finds).
void (*wrapped(const char* name, void (*found)()))() {
    if (found == nullptr || found == reinterpret_cast<void (*)()>(&glXSwapBuffers) ||
        found == reinterpret_cast<void (*)()>(&glXGetProcAddressARB) ||
        found == reinterpret_cast<void (*)()>(&glXGetProcAddress)) {
        return found;
    }
    if (std::strcmp(name, "glXSwapBuffers") == 0) {
        nextSwap.store(reinterpret_cast<SwapBuffers>(found));
        return reinterpret_cast<void (*)()>(&glXSwapBuffers);
    }
    if (std::strcmp(name, "glXGetProcAddressARB") == 0) {
        nextProcAddressArb.store(reinterpret_cast<ProcAddress>(found));
        return reinterpret_cast<void (*)()>(&glXGetProcAddressARB);
    }
    if (std::strcmp(name, "glXGetProcAddress") == 0) {
        nextProcAddress.store(reinterpret_cast<ProcAddress>(found));
        return reinterpret_cast<void (*)()>(&glXGetProcAddress);
    }
    return found;
}

}  // namespace
