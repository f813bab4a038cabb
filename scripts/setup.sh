#!/usr/bin/env bash
# Sets up a Debian 12 machine for the program, builds it and then either starts it (run) or runs
# the whole test suite (test).
#
#   scripts/setup.sh run    install what is missing, build, start the program on its delivered database
#   scripts/setup.sh test   install what is missing, check the C++ files' formatting
#                           (scripts/check-format.sh), build with the sanitizers, run every test, then
#                           run each fuzz target briefly (scripts/fuzz.sh)
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libsqlite3-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  qpdf poppler-utils fonts-liberation fonts-dejavu-core
  xvfb xauth openbox xdotool x11-utils
  dpkg-dev file desktop-file-utils
  clang libclang-rt-dev clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

case "$mode" in
  run)  build="$root/build"; cmake_args=(-DCMAKE_BUILD_TYPE=Release -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCHMARKS=OFF) ;;
  test) build="$root/build-ci"; cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DVEK_SANITIZE=ON -DVEK_WERROR=ON) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

# The tree is kept formatted: a file that clang-format would change fails the run before the build.
if [ "$mode" = test ]; then
  "$root/scripts/check-format.sh"
fi

export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
cmake -S "$root" -B "$build" -G Ninja "${cmake_args[@]}"
cmake --build "$build" --parallel "$(nproc)"

if [ "$mode" = run ]; then
  exec "$build/bin/Vek2015"
fi

# Leak detection on: a leak of ours fails the suite. No third-party leak needs a suppression today;
# should one appear, it goes into a suppressions file with a comment saying why.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
# The program pins its own Italian formats: the locale-sensitive tests must pass whatever the system locale.
LANG=C LC_ALL=C ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -L locale
# The fuzz targets, a few seconds each.
"$root/scripts/fuzz.sh" 5
