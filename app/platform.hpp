#pragma once

#include <optional>
#include <string>

namespace tessolin {

// Why no window can be opened, when that is known before trying: on X11, no
// display that can be opened; on Windows, a session whose desktop cannot be
// seen or that refuses a window. SFML aborts or crashes in those cases, so
// the program asks first. On X11 the check's connection stays open until the
// program ends, so that a new server never loses its last client before
// SFML has connected.
std::optional<std::string> displayProblem();

// Clears the console once per frame when standard output is a terminal (on
// Windows, a console); does nothing when it is a file or a pipe.
class ConsoleClearer {
public:
    ConsoleClearer();
    void clear() const;

private:
    bool terminal_;
};

// The working directory, for messages about files looked up in it.
std::string workingDirectory();

}  // namespace tessolin
