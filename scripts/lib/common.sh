# Shared by scripts/run and scripts/test: installs what is missing and
# configures and builds one CMake preset.

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }

# Debian/Ubuntu packages, by what needs them.
BUILD_PACKAGES=(g++ cmake make pkg-config libsfml-dev libx11-dev fonts-liberation2)
TEST_PACKAGES=(python3 libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick x11-utils)
BENCH_PACKAGES=(libbenchmark-dev)
# What SFML 3 needs to build from its source archive.
SFML3_BUILD_PACKAGES=(libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev libgl-dev
  libfreetype-dev)

# The SFML 3 source archive that the sfml3 preset builds from, with its
# SHA-256: TESSOLIN_SFML_ARCHIVE (a path or a URL) and
# TESSOLIN_SFML_ARCHIVE_SHA256 when set; otherwise the pinned copy of SFML
# 3.0.2 that our build machines keep beside the repository, in
# ../shared/deps. Exports both and succeeds when there is one; otherwise
# fails with the reason in SFML3_ARCHIVE_MISSING.
PINNED_SFML_ARCHIVE=SFML-3.0.2.tar.gz
PINNED_SFML_SHA256=f73493697d5b719d2ac1e30eedbbe0b86fa2816e86f0c22043cd41d5fd10ec5f
find_sfml3_archive() {
  if [ -n "${TESSOLIN_SFML_ARCHIVE:-}" ]; then
    if [ -z "${TESSOLIN_SFML_ARCHIVE_SHA256:-}" ]; then
      SFML3_ARCHIVE_MISSING="TESSOLIN_SFML_ARCHIVE is set but TESSOLIN_SFML_ARCHIVE_SHA256 is not"
      return 1
    fi
    export TESSOLIN_SFML_ARCHIVE TESSOLIN_SFML_ARCHIVE_SHA256
    return 0
  fi
  local pinned
  pinned="$(repo_root)/../shared/deps/$PINNED_SFML_ARCHIVE"
  if [ -f "$pinned" ]; then
    export TESSOLIN_SFML_ARCHIVE
    TESSOLIN_SFML_ARCHIVE=$(cd "$(dirname "$pinned")" && pwd)/$PINNED_SFML_ARCHIVE
    export TESSOLIN_SFML_ARCHIVE_SHA256=$PINNED_SFML_SHA256
    return 0
  fi
  SFML3_ARCHIVE_MISSING="no SFML 3 source archive: set TESSOLIN_SFML_ARCHIVE to one (a path or URL) and TESSOLIN_SFML_ARCHIVE_SHA256 to its SHA-256"
  return 1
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
