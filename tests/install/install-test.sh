#!/usr/bin/env bash
# The program installed into a temporary prefix made read-only, started for the first time by a user
# who cannot write there (as root: the user "nobody"): the user's own folder is made, the delivered
# database copied into it once, the settings kept, a print and an export written there
# (FirstRunTest.cpp, copied beside the installed program); the program started from its desktop
# entry's command; then the Debian package made by CPack from the same rules, checked by lintian.
#
#   install-test.sh <build folder> <install_tests executable>
# Exit status 77 (skipped) where no user without write access can be had.
set -euo pipefail

build=$(cd "$1" && pwd)
firstrun=$2
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/vek-install.XXXXXX)
cleanup() {
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix

# --- the installed tree ---
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for f in bin/Vek2015 share/vek2015/Vek2015.db share/applications/vek2015.desktop \
         share/icons/hicolor/48x48/apps/vek2015.png share/icons/hicolor/256x256/apps/vek2015.png \
         share/man/man1/Vek2015.1.gz share/doc/vek2015/copyright share/doc/vek2015/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/Vek2015" ] || fail "the installed program is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vek2015.desktop" || fail "the desktop entry is not valid"
fi
cp "$firstrun" "$prefix/bin/"
chmod -R a-w "$prefix"

# --- the user who cannot write the prefix ---
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIPPED: running as root and setpriv is missing"; exit 77; }
  uid=$(id -u nobody 2>/dev/null) || { echo "SKIPPED: running as root and there is no user nobody"; exit 77; }
  gid=$(id -g nobody)
  as_user=(setpriv "--reuid=$uid" "--regid=$gid" --clear-groups --)
fi
home_for() {
  mkdir -p "$work/$1"
  [ ${#as_user[@]} -eq 0 ] || chown "$uid:$gid" "$work/$1"
  echo "$work/$1"
}
# a user's session: the desktop's folders from its home, Qt without a display
session=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR -u XDG_DATA_DIRS
         TMPDIR=/tmp QT_QPA_PLATFORM=offscreen "PATH=$prefix/bin:$PATH")
if [ ${#as_user[@]} -eq 0 ] && [ -w "$prefix/bin" ]; then
  echo "SKIPPED: this user can write a read-only folder"; exit 77
fi

# --- the first start, the settings, a print and an export ---
home=$(home_for first)
"${as_user[@]}" "${session[@]}" "HOME=$home" VEK_INSTALLED_RUN=1 "$prefix/bin/$(basename "$firstrun")" \
  --gtest_color=no >"$work/firstrun.log" 2>&1 || { cat "$work/firstrun.log"; fail "the first start as a user"; }
cat "$work/firstrun.log"
grep -q '^\[  PASSED  \] 1 test' "$work/firstrun.log" || fail "the first start was not tested"
[ -d "$home/.local/share/Vek2015" ] || fail "no user folder"

# --- the program started from its desktop entry's command ---
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/vek2015.desktop")
home=$(home_for menu)
# shellcheck disable=SC2086 # the desktop entry's command line, split as the desktop splits it
"${as_user[@]}" "${session[@]}" "HOME=$home" $exec_line &
program_pid=$!
for _ in $(seq 1 60); do
  [ -f "$home/.local/share/Vek2015/Vek2015.db" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.5
done
[ -f "$home/.local/share/Vek2015/Vek2015.db" ] || fail "the program from the menu did not copy its database"
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program from the menu ended at start"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
cmp -s "$home/.local/share/Vek2015/Vek2015.db" "$prefix/share/vek2015/Vek2015.db" ||
  fail "the user's copy differs from the delivered database"

# --- the Debian package from the same rules ---
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log") ||
    { cat "$work/cpack.log"; fail "the package was not made"; }
  deb=$(ls "$work"/pkg/vek2015_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libsqlite3-0 qt6-translations-l10n fonts-liberation; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
  done
  grep -q "pdf-viewer" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "the package does not recommend a PDF viewer"
  files=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/Vek2015 ./usr/share/vek2015/Vek2015.db ./usr/share/applications/vek2015.desktop \
           ./usr/share/icons/hicolor/64x64/apps/vek2015.png ./usr/share/man/man1/Vek2015.1.gz \
           ./usr/share/doc/vek2015/copyright ./usr/share/doc/vek2015/changelog.gz; do
    grep -q " $f\$" <<<"$files" || fail "not in the package: $f"
  done
  # Debian's own checks of a package: no error and no warning.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
    cat "$work/lintian.log"
  fi
fi
echo "installed, first start as $(if [ ${#as_user[@]} -gt 0 ]; then echo nobody; else id -un; fi): passed"
