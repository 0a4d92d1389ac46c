# Shared by the scripts in scripts/: installs what is missing and
# configures and builds one CMake preset.

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }

# Debian packages, by what needs them.
BUILD_PACKAGES=(g++ cmake make pkg-config libsfml-dev libx11-dev libxrandr-dev libxinerama-dev libgl-dev
  fonts-liberation2)
TEST_PACKAGES=(python3 python3-pil libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils dpkg-dev
  openbox wmctrl weston xwayland x11-xserver-utils x11-xkb-utils xserver-xephyr)
BENCH_PACKAGES=(libbenchmark-dev)
# What SFML 3 needs to build from its source archive.
SFML3_BUILD_PACKAGES=(libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev libgl-dev
  libfreetype-dev)

# What the Windows build (cross-built with MinGW-w64) needs, and what its
# tests need to run it under Wine.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix googletest python3 fonts-liberation2
  nsis)
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth xdotool x11-utils x11-xserver-utils python3-pil icoutils liblnk-utils)
# What the page needs: emscripten (it brings node), the font it bundles and
# Python for its local server; for its tests Chromium, driven headless. npm,
# which installs the tests' node packages, comes with a node from elsewhere;
# ensure_npm installs Debian's only where there is none.
WEB_BUILD_PACKAGES=(cmake make g++ emscripten fonts-liberation2 python3)
WEB_TEST_PACKAGES=(chromium)
# What making the Debian package needs (dpkg-shlibdeps, dpkg-buildflags),
# and what its tests check it with.
PACKAGE_BUILD_PACKAGES=(dpkg-dev file)
PACKAGE_TEST_PACKAGES=(lintian desktop-file-utils appstream man-db)
# What makes the root of another Debian release (scripts/in-debian): the
# Debian 13 leg of the tests and the release's Debian 13 package.
DEBIAN_ROOT_PACKAGES=(mmdebstrap debian-archive-keyring gpg)

# ensure_packages PKG...: installs the ones that are not installed yet.
ensure_packages() {
  local missing=()
  local pkg
  if command -v dpkg-query >/dev/null 2>&1; then
    for pkg in "$@"; do
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$pkg")
    done
  else
    missing=("$@")
  fi
  [ "${#missing[@]}" -eq 0 ] && return 0

  if ! command -v apt-get >/dev/null 2>&1; then
    cat >&2 <<MSG
This system has no apt-get, so the set-up cannot install what Tessolin needs.
Install these yourself (names differ by system), then run this command again:
  a C++20 compiler (g++ 12 or clang 15+), CMake 3.25+, make
  SFML 2.5, 2.6 or 3 with its development files
  Liberation Sans (or pass -DTESSOLIN_FONT_FILE=/path/to/font.ttf to CMake)
  for the tests: GoogleTest, Xvfb, xauth, xdotool, xprop, xmessage, openbox, wmctrl, Python 3 with Pillow; for the benchmarks: Google Benchmark
  Fedora:  sudo dnf install gcc-c++ cmake make SFML-devel libX11-devel libXrandr-devel libXinerama-devel mesa-libGL-devel liberation-sans-fonts gtest-devel gmock-devel xorg-x11-server-Xvfb xauth xdotool xprop xmessage openbox wmctrl python3-pillow google-benchmark-devel
  Arch:    sudo pacman -S gcc cmake make sfml libx11 libxrandr libxinerama ttf-liberation gtest xorg-server-xvfb xorg-xauth xdotool xorg-xprop xorg-xmessage openbox wmctrl python-pillow benchmark
  macOS:   brew install cmake sfml googletest google-benchmark; brew install --cask font-liberation
Missing here (Debian names): ${missing[*]}
MSG
    exit 1
  fi

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Need to install ${missing[*]} but this is not root and there is no sudo." >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# ensure_npm: npm, from Debian where no node of another origin brought one.
ensure_npm() {
  command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# project_version [COMMIT]: project()'s version in CMakeLists.txt, as it is
# in the tree or in COMMIT.
project_version() {
  local text
  if [ $# -eq 0 ]; then text=$(cat CMakeLists.txt); else text=$(git show "$1:CMakeLists.txt"); fi
  sed -n 's/^project(Tessolin VERSION \([0-9][0-9.]*\).*/\1/p' <<<"$text"
}

job_count() { nproc 2>/dev/null || echo 2; }

# build_preset NAME [TARGET...]: configures the preset (CMake reconfigures
# only what changed) and builds it.
build_preset() {
  local preset=$1
  shift
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(job_count)" "${targets[@]}"
}
