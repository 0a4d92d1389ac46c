// console_clear_bench [count]
//
// Times the program's console clear (ConsoleClearer::clear, the console API)
// against running "cls" through the command processor, `count` times each
// (default 100), with one line written before every clear as a frame's
// message would be, and prints the mean time per clear, beside the time of
// writing the line alone. Standard output must be a console: the times
// depend on its buffer, whose size is printed too.

#include "app/platform.hpp"

#include "app/windows_api.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <typename Clear>
double millisecondsPerClear(int count, Clear clear) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        std::printf("frame %d\n", i);
        clear();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / count;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (count <= 0 || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        std::fprintf(stderr, "usage: console_clear_bench [count > 0], with standard output a console\n");
        return 2;
    }
    const tessolin::ConsoleClearer console;
    const double line = millisecondsPerClear(count, [] { std::fflush(stdout); });
    const double ours = millisecondsPerClear(count, [&] { console.clear(); });
    const double cls = millisecondsPerClear(count, [] { std::system("cls"); });
    std::printf("console buffer %d x %d, %d clears each\n", info.dwSize.X, info.dwSize.Y, count);
    std::printf("the line alone:                       %8.3f ms\n", line);
    std::printf("console API (ConsoleClearer::clear): %8.3f ms per clear, with the line\n", ours);
    std::printf("system(\"cls\"):                       %8.3f ms per clear, with the line\n", cls);
    return 0;
}
