#!/usr/bin/env bash
# Sets up a Debian 12 machine for the program, builds it and then either starts it (run) or runs
# the whole test suite (test).
#
#   scripts/setup.sh run    install what is missing, build, start the program on its delivered database
#   scripts/setup.sh test   install what is missing, check the C++ files' formatting
#                           (scripts/check-format.sh), build with the sanitizers, run every test under
#                           the C locale and, in the same pass, the locale-sensitive ones again under
#                           it_IT.UTF-8, then run the fuzz targets briefly, side by side (scripts/fuzz.sh)
#
# The builds and test runs are the presets of CMakePresets.json (run, test), which
# an IDE opens as well.
#
# Missing Debian packages are installed with apt-get, as root or through sudo when this user may use
# it without a password. Any other user is told at once which packages are missing and the one
# command an administrator runs for them.
#
# Exit status: 0 done; 2 wrong usage; 3 packages are missing and this user cannot install them;
# 4 (run) built, but there is no graphical session to start the program in; any other: the status of
# the step that failed (build, tests).
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and starting the program needs.
run_packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libsqlite3-dev libfontconfig-dev zlib1g-dev
  libxcb1-dev libxcb-xinput-dev
  fonts-liberation fonts-dejavu-core
)
# What the test build, the test suite (locales: the definitions of the it_IT.UTF-8 locale the suite
# makes for itself; python3: the check of the unity build's file-local names), the benchmarks, the
# fuzz targets and the package add.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  qpdf libqpdf-dev poppler-utils
  xvfb xauth openbox xdotool x11-utils
  dpkg-dev file desktop-file-utils appstream lintian
  locales python3
  clang libclang-rt-dev clang-format lld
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
  # sudo is asked without a prompt: a user it would ask for a password, or who may not use it, gets
  # the administrator's line at once instead of a password prompt and a failed installation.
  sudo=()
  why=
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      why="This user is not root and has no sudo to install them"
    elif sudo -n true >/dev/null 2>&1; then
      sudo=(sudo -n)
    else
      why="This user is not root and may not use sudo without a password to install them"
    fi
  fi
  if [ -z "$why" ]; then
    echo "Installing the missing packages: ${missing[*]}"
    if apt_update && apt_install "${missing[@]}"; then
      mapfile -t missing < <(missing_packages)
    fi
    why="Installing them failed (see above)"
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

# The tree is kept formatted: a file that clang-format would change fails the run before the build.
if [ "$mode" = test ]; then
  "$root/scripts/check-format.sh"
fi

# The compiler cache stays where ccache keeps it for this user (~/.cache/ccache, or CCACHE_DIR when
# set), outside the checkout, so that every clone shares it; the build maps the checkout's own path
# out of the cache keys (CMakeLists.txt), so that a clone in another folder finds what this one left.
# The presets (CMakePresets.json) name the build folders: build/ for run, build-ci/ for test.
cd "$root"
cmake --preset "$mode"
cmake --build --preset "$mode" --parallel "$(nproc)"

if [ "$mode" = run ]; then
  # The program is a desktop window: without a graphical session (no X display, no Wayland one, no
  # platform of Qt's chosen by hand) Qt could only abort it. Built, it is started later from a desktop.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    {
      echo "Built: $root/build/bin/Vek2015"
      echo "The program needs a graphical session to start, and there is none here (neither DISPLAY nor"
      echo "WAYLAND_DISPLAY is set). Start it from a desktop session, or through ssh -X, with:"
      echo "  $root/build/bin/Vek2015"
    } >&2
    exit 4
  fi
  exec "$root/build/bin/Vek2015"
fi

# The program pins its own Italian formats: the locale-sensitive tests (label "locale") must pass
# whatever the system locale, under C (the preset test sets C.UTF-8, to which Qt switches a program
# started under C, for every test) and under a decimal-comma locale, it_IT.UTF-8, which the test build
# makes in build-ci/locale (a machine may have no locale but C installed): their entries <name>_it_IT
# run in the same pass.
decimal=$(LOCPATH="$root/build-ci/locale" LC_ALL=it_IT.UTF-8 locale decimal_point 2>/dev/null || true)
if [ "$decimal" != "," ]; then
  echo "The it_IT.UTF-8 locale of the test build (build-ci/locale) is missing or has no decimal comma" >&2
  exit 1
fi
# Leak detection on: a leak of ours fails the suite. A third-party leak is suppressed only in a
# suppressions file that says why (one today: glibc's, under the build folder's locale,
# scripts/lsan-locpath.supp). The presets set the
# sanitizers' options and Qt's offscreen platform. One test more than cores at once: the walks on the
# virtual display spend more than half their time waiting for the X server and the window manager
# (about 40 % of a core while they run), so a further program keeps the cores busy meanwhile. The
# program tells a key typed ahead of an automatic move from one typed after a look at the screen by the
# times the X server gave the keys when they were pressed, which a busy machine does not change.
ctest --preset test --parallel "$(($(nproc) + 1))"
# The fuzz targets, a few seconds each.
"$root/scripts/fuzz.sh" 5
