#!/usr/bin/env bash
# Sets up a Debian 12 machine for the program, builds it and then either starts it (run) or runs
# the whole test suite (test).
#
#   scripts/setup.sh run    install what is missing, build, start the program on its delivered database
#   scripts/setup.sh test   install what is missing, check the C++ files' formatting
#                           (scripts/check-format.sh), build with the sanitizers, run every test, then
#                           run the fuzz targets briefly, side by side (scripts/fuzz.sh)
#
# Missing Debian packages are installed with apt-get, as root or through sudo. A user who has neither
# is told which packages are missing and the one command an administrator runs for them.
#
# Exit status: 0 done; 2 wrong usage; 3 packages are missing and this user cannot install them;
# any other: the status of the step that failed (build, tests).
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and starting the program needs.
run_packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libsqlite3-dev libfontconfig-dev zlib1g-dev
  fonts-liberation fonts-dejavu-core
)
# What the test build, the test suite, the benchmarks, the fuzz targets and the package add.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  qpdf poppler-utils
  xvfb xauth openbox xdotool x11-utils
  dpkg-dev file desktop-file-utils lintian
  clang libclang-rt-dev clang-format
)

case "$mode" in
  run)  packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing_packages() {
  local p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || echo "$p"
  done
}

# Another apt-get or an unattended upgrade may hold the package locks: wait for them (up to 10 minutes)
# rather than fail at once. apt-get install waits for the dpkg lock itself; apt-get update does not wait
# for the lock of the package lists, so it is tried again while another process holds that one.
apt_update() {
  local output waited=0
  while ! output=$("${sudo[@]}" env LC_ALL=C apt-get -o DPkg::Lock::Timeout=600 update 2>&1); do
    if ! grep -q "Could not get lock" <<<"$output" || [ "$waited" -ge 600 ]; then
      echo "$output" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "Waiting for another process to release the package lists..."
    sleep 5
    waited=$((waited + 5))
  done
  echo "$output"
}
apt_install() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$@"
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  fi
  if [ "$(id -u)" -eq 0 ] || [ ${#sudo[@]} -gt 0 ]; then
    echo "Installing the missing packages: ${missing[*]}"
    if apt_update && apt_install "${missing[@]}"; then
      mapfile -t missing < <(missing_packages)
    fi
    why="Installing them failed (see above)"
  else
    why="This user is not root and has no sudo to install them"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    {
      echo "These Debian packages are missing: ${missing[*]}"
      echo "$why."
      echo "An administrator installs them with:"
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
      echo "Then run $0 $mode again."
    } >&2
    exit 3
  fi
fi

case "$mode" in
  run)  build="$root/build"; cmake_args=(-DCMAKE_BUILD_TYPE=Release -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCHMARKS=OFF) ;;
  test) build="$root/build-ci"; cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DVEK_SANITIZE=ON -DVEK_WERROR=ON) ;;
esac

# The tree is kept formatted: a file that clang-format would change fails the run before the build.
if [ "$mode" = test ]; then
  "$root/scripts/check-format.sh"
fi

# The compiler cache stays where ccache keeps it for this user (~/.cache/ccache, or CCACHE_DIR when
# set), outside the checkout, so that every clone shares it; the build maps the checkout's own path
# out of the cache keys (CMakeLists.txt), so that a clone in another folder finds what this one left.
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
