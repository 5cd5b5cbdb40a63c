#!/usr/bin/env bash
# Installs every Debian package the project needs (only what is missing),
# builds, and runs what is asked for.
#
#   tools/setup.sh           install and build the program (build/release)
#   tools/setup.sh run       ... then score the bundled sample examinee file and
#                            save its reports in build/sample-reports
#   tools/setup.sh test      ... then build with the sanitizers and the fuzz
#                            targets too, and run every test in each build
#   tools/setup.sh package   ... then make the Debian package
#                            build/package/zorv_<version>_amd64.deb
#
# Safe to run again: installed packages and finished builds are reused.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

PACKAGES=(
  # Compilers, build and test tools
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Libraries
  nlohmann-json3-dev libcli11-dev
  # Windows: Qt 6 Widgets, SVG pictures, the offscreen and X11 platforms, the
  # fonts the windows are drawn with, and Xvfb for pictures of the windows
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 fonts-liberation2 fonts-dejavu-core xvfb xauth
  # A window manager, with which a test checks how the windows' title bars
  # are framed
  openbox
  # The printer list: Qt's print support and its CUPS plugin's library
  libqt6printsupport6 libcups2
  # Xlib, with which the end-to-end tests act on the office's windows as a
  # window manager does for the user
  libx11-dev
  # Jet databases: libmdb, and mdbtools' programs that read our files back in tests
  mdbtools mdbtools-dev
  # The word processor (UNO), a display for the office tests, and readers the
  # tests check saved and printed reports with
  libreoffice-writer libreoffice-dev libreoffice-dev-common poppler-utils antiword
  # Python, with whose csv module a test reads the scores spreadsheet back
  python3
  # Joining a run's reports into one PDF (QPDF), and qpdf's program, with which
  # the tests read the joined file's outline
  libqpdf-dev qpdf
  # Making and checking the Debian package: dpkg-shlibdeps, the desktop-entry,
  # software-centre metadata and package checkers, man to render the man page,
  # file to tell a stripped program, and bash-completion to try the completion
  dpkg-dev desktop-file-utils appstream lintian man-db file bash-completion
)

JOBS="$(nproc 2>/dev/null || echo 2)"

log() { printf '\n== %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "setup: installing packages needs root (or sudo): $*" >&2
    exit 1
  fi
}

install_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return
  fi
  log "Installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build <folder> <cmake options...>; BUILD_TARGET names one target to build
# instead of all.
build() {
  local dir="$1"
  shift
  log "Building $dir"
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$JOBS" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

run_tests() {
  local dir="$1"
  log "Testing $dir"
  # The office tests show a report on a display: one X server for the run.
  ZORV_TEST_REQUIRE_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$ROOT/$dir" -j "$JOBS" --output-on-failure
}

build_release() { build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=ON; }

mode="${1:-build}"
case "$mode" in
  build)
    install_packages
    build_release
    ;;
  run)
    install_packages
    build_release
    # The reports go into a folder of the build (git ignores build/), emptied
    # first, never beside the sample in the source tree.
    reports="$ROOT/build/sample-reports"
    log "Scoring data/sample.dat and saving every report in build/sample-reports"
    rm -rf "$reports"
    mkdir -p "$reports"
    "$ROOT/build/release/program/zorv" score "$ROOT/data/sample.dat" \
      --output save --report-folder "$reports"
    ;;
  test)
    install_packages
    build_release
    run_tests build/release
    build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZORV_WERROR=ON -DZORV_SANITIZE=ON -DZORV_BENCH=OFF
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      run_tests build/sanitize
    BUILD_TARGET=zorv_fuzz_targets build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DZORV_WERROR=ON -DZORV_FUZZ=ON -DZORV_BENCH=OFF
    run_tests build/fuzz
    log "All tests passed"
    ;;
  package)
    install_packages
    build_release
    log "Making the Debian package in build/package"
    # The package preset (CMakePresets.json) packs the release build.
    cpack --preset package
    ls "$ROOT"/build/package/zorv_*.deb
    ;;
  *)
    echo "usage: tools/setup.sh [build|run|test|package]" >&2
    exit 1
    ;;
esac
