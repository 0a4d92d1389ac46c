#include "app/platform.hpp"

#include <cstdio>

#include <unistd.h>

namespace tessolin {

ConsoleClearer::ConsoleClearer() : terminal_(isatty(STDOUT_FILENO) != 0) {}

void ConsoleClearer::clear() const {
    if (!terminal_) return;
    // Home the cursor and erase the screen.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
}

}  // namespace tessolin
