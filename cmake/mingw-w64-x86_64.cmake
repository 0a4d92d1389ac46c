# Cross-building for 64-bit Windows on Linux with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-posix). The -posix compilers have the threads that
# std::thread and SFML need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSOLIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSOLIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSOLIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSOLIN_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW-w64 tree only, never from the
# host's Linux packages; programs (the compilers, Python, Xvfb) from the host.
# What the build itself makes and installs is found through its own paths.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSOLIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the C and C++ runtimes and the threads library
# are linked in, so the program needs no DLL that Windows does not ship
# (without it a threaded program needs libwinpthread-1.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
