# Shared by the scripts in scripts/: installs what is missing and
# configures and builds one CMake preset.

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }

# Debian/Ubuntu packages, by what needs them.
BUILD_PACKAGES=(g++ cmake make pkg-config libsfml-dev libx11-dev fonts-liberation2)
TEST_PACKAGES=(python3 libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick x11-utils)
BENCH_PACKAGES=(libbenchmark-dev)
# What SFML 3 needs to build from its source archive.
SFML3_BUILD_PACKAGES=(libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev libgl-dev
  libfreetype-dev)

# What the Windows build (cross-built with MinGW-w64) needs, and what its
# tests need to run it under Wine. The icon generator is built for this
# machine, on the installed SFML.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix googletest python3 fonts-liberation2
  g++ pkg-config libsfml-dev libx11-dev)
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth xdotool imagemagick x11-utils)

# Source archives of the libraries that are built from source, each with its
# SHA-256, as TESSOLIN_<NAME>_ARCHIVE (a path or a URL) and
# TESSOLIN_<NAME>_ARCHIVE_SHA256: the sfml3 and windows presets build SFML 3
# from its archive, and the Windows build of SFML compiles in FreeType from
# its archive. Without those variables the pinned copies are used that our
# build machines keep beside the repository, in ../shared/deps.
PINNED_SFML_ARCHIVE=SFML-3.0.2.tar.gz
PINNED_SFML_SHA256=f73493697d5b719d2ac1e30eedbbe0b86fa2816e86f0c22043cd41d5fd10ec5f
PINNED_FREETYPE_ARCHIVE=freetype-2.13.2.tar.gz
PINNED_FREETYPE_SHA256=751ae640a150a28bb0ddc5296e19bb64f54b6d60020c6de02109a1c3d813050d

# find_archive NAME PINNED SHA256 WHAT: exports TESSOLIN_<NAME>_ARCHIVE and
# its _SHA256, as set or as the pinned copy, and succeeds when there is one;
# otherwise fails with the reason in ARCHIVE_MISSING.
find_archive() {
  local archive_variable="TESSOLIN_$1_ARCHIVE" pinned_name=$2 pinned_sha256=$3 what=$4
  local hash_variable="${archive_variable}_SHA256"
  if [ -n "${!archive_variable:-}" ]; then
    if [ -z "${!hash_variable:-}" ]; then
      ARCHIVE_MISSING="$archive_variable is set but $hash_variable is not"
      return 1
    fi
    export "$archive_variable" "$hash_variable"
    return 0
  fi
  local pinned
  pinned="$(repo_root)/../shared/deps/$pinned_name"
  if [ -f "$pinned" ]; then
    export "$archive_variable=$(cd "$(dirname "$pinned")" && pwd)/$pinned_name"
    export "$hash_variable=$pinned_sha256"
    return 0
  fi
  ARCHIVE_MISSING="no $what: set $archive_variable to one (a path or URL) and $hash_variable to its SHA-256"
  return 1
}

# The SFML 3 archive; the reason of a failure is in ARCHIVE_MISSING.
find_sfml3_archive() {
  find_archive SFML "$PINNED_SFML_ARCHIVE" "$PINNED_SFML_SHA256" "SFML 3 source archive"
}

# Both archives of the Windows build; the reason of a failure is in
# ARCHIVE_MISSING.
find_windows_archives() {
  find_sfml3_archive &&
    find_archive FREETYPE "$PINNED_FREETYPE_ARCHIVE" "$PINNED_FREETYPE_SHA256" "FreeType source archive"
}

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
  a C++20 compiler (g++ 12 or clang 15+), CMake 3.22+, make
  SFML 2.5, 2.6 or 3 with its development files
  Liberation Sans (or pass -DTESSOLIN_FONT_FILE=/path/to/font.ttf to CMake)
  for the tests: GoogleTest, Xvfb, xauth, xdotool, ImageMagick; for the benchmarks: Google Benchmark
  Fedora:  sudo dnf install gcc-c++ cmake make SFML-devel libX11-devel liberation-sans-fonts gtest-devel gmock-devel xorg-x11-server-Xvfb xauth xdotool ImageMagick google-benchmark-devel
  Arch:    sudo pacman -S gcc cmake make sfml libx11 ttf-liberation gtest xorg-server-xvfb xorg-xauth xdotool imagemagick benchmark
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

job_count() { nproc 2>/dev/null || echo 2; }

# build_preset NAME [TARGET...]: configures once, then builds incrementally.
# A build from an SFML source archive is configured again when the archive
# named in the environment is not the one it was configured with.
build_preset() {
  local preset=$1
  shift
  local dir="build/$preset"
  if [ ! -f "$dir/CMakeCache.txt" ] ||
     { [ -n "${TESSOLIN_SFML_ARCHIVE:-}" ] &&
       grep -q '^TESSOLIN_SFML_ARCHIVE:STRING=.' "$dir/CMakeCache.txt" &&
       ! grep -qxF "TESSOLIN_SFML_ARCHIVE:STRING=$TESSOLIN_SFML_ARCHIVE" "$dir/CMakeCache.txt"; }; then
    cmake --preset "$preset"
  fi
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build --preset "$preset" -j "$(job_count)" "${targets[@]}"
}
