#!/usr/bin/env bash
# The program installed into a temporary prefix made read-only, started for the first time by a user
# who cannot write there (as root: the user "nobody"): the user's own folder is made, the delivered
# database copied into it once, the settings kept, a print and an export written there
# (FirstRunTest.cpp, copied beside the installed program); the program started from its desktop
# entry's command; then the Debian package and its debug-symbols package made by CPack from the same
# rules, checked by lintian, and made again to the same bytes, under the same umask and under another;
# a second install under umask 077 and its removal by the script the install writes, after the
# packages were made.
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
metainfo=share/metainfo/example.vek2015.Vek2015.metainfo.xml
for f in bin/Vek2015 share/vek2015/Vek2015.db share/applications/vek2015.desktop \
         share/icons/hicolor/48x48/apps/vek2015.png share/icons/hicolor/256x256/apps/vek2015.png \
         share/man/man1/Vek2015.1.gz share/doc/vek2015/copyright share/doc/vek2015/changelog.gz $metainfo; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/Vek2015" ] || fail "the installed program is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vek2015.desktop" || fail "the desktop entry is not valid"
fi
# the AppStream metadata as software centres read it, naming the desktop entry installed beside it
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/$metainfo" || fail "the AppStream metadata is not valid"
fi
grep -q "<launchable type=\"desktop-id\">vek2015.desktop</launchable>" "$prefix/$metainfo" ||
  fail "the AppStream metadata does not name the desktop entry"
# the manual page names the files of this prefix
man_page=$(gzip -dc "$prefix/share/man/man1/Vek2015.1.gz")
roff_prefix=${prefix//-/\\-}
grep -qF ".I $roff_prefix/share/vek2015/Vek2015.db" <<<"$man_page" ||
  fail "the manual page does not name the database of $prefix: $(grep -F Vek2015.db <<<"$man_page")"
grep -qF "$roff_prefix/share/doc/vek2015/fonti" <<<"$man_page" || fail "the manual page does not name the sources of $prefix"

# --- a second install, under umask 077, into a prefix where another program has put an icon: the
# folders it makes take the mode 755 all the same; it is removed at the end, after the package has
# been made (cpack rewrites CMake's own install manifest) ---
copy=$work/removed
mkdir -p "$copy/share/icons/hicolor/48x48/apps"
touch "$copy/share/icons/hicolor/48x48/apps/altro.png"
(umask 077 && cmake --install "$build" --prefix "$copy" >"$work/install-removed.log")
narrow=$(find "$copy" -type d ! -perm 755)
[ -z "$narrow" ] || fail "folders made under umask 077 without the mode 755: $narrow"
unreadable=$(find "$copy" -type f ! -perm -444)
[ -z "$unreadable" ] || fail "files installed under umask 077 that others cannot read: $unreadable"
removal=$build/remove-installed.cmake
grep -qF "$copy/bin/Vek2015" "$removal" || fail "the removal script does not name the program of $copy"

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
  (cd "$work" && umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log") ||
    { cat "$work/cpack.log"; fail "the package was not made"; }
  deb=$(ls "$work"/pkg/vek2015_*.deb)
  ddeb=$(ls "$work"/pkg/vek2015-dbgsym_*.ddeb) || fail "no debug-symbols package was made"
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libsqlite3-0 qt6-translations-l10n fonts-liberation; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
  done
  grep -q "pdf-viewer" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "the package does not recommend a PDF viewer"
  files=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/Vek2015 ./usr/share/vek2015/Vek2015.db ./usr/share/applications/vek2015.desktop \
           ./usr/share/icons/hicolor/64x64/apps/vek2015.png ./usr/share/man/man1/Vek2015.1.gz \
           ./usr/share/doc/vek2015/copyright ./usr/share/doc/vek2015/changelog.gz ./usr/$metainfo; do
    grep -q " $f\$" <<<"$files" || fail "not in the package: $f"
  done
  # the package's manual page names the files under /usr
  dpkg-deb -x "$deb" "$work/unpacked"
  gzip -dc "$work/unpacked/usr/share/man/man1/Vek2015.1.gz" | grep -qF ".I /usr/share/vek2015/Vek2015.db" ||
    fail "the package's manual page does not name /usr/share/vek2015/Vek2015.db"
  # the executable stripped, its debug information in the debug-symbols package under its build id
  program=$work/unpacked/usr/bin/Vek2015
  file "$program" | grep -q ", stripped" || fail "the packaged program is not stripped: $(file "$program")"
  build_id=$(LC_ALL=C readelf -n "$program" | sed -n 's/^ *Build ID: //p')
  [ -n "$build_id" ] || fail "the packaged program has no build id"
  debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
  grep -q " $debug_file\$" <<<"$(dpkg-deb -c "$ddeb")" || fail "the debug-symbols package lacks $debug_file"
  [ "$(dpkg-deb -f "$ddeb" Package)" = vek2015-dbgsym ] || fail "the debug-symbols package's name"
  grep -q "vek2015 (= " <<<"$(dpkg-deb -f "$ddeb" Depends)" || fail "the debug-symbols package does not depend on vek2015"
  dpkg-deb -x "$ddeb" "$work/unpacked-dbgsym"
  LC_ALL=C readelf -S "$work/unpacked-dbgsym/$debug_file" | grep -q "\.debug_info" ||
    fail "the debug file has no debug information"
  # Debian's own checks of a package: no error and no warning.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" "$ddeb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
    cat "$work/lintian.log"
  fi
  # made again, under another umask, the same bytes: every time in it is the last commit's, every mode
  # set (cpack writes its archive members with the modes its temporary files get; dpkg-deb refuses a
  # control folder others cannot read). The one umask, 052, both takes away bits the package needs
  # (group read and search, as 077 does) and leaves one it must not have (group write, as 002 does), so
  # one more build shows both.
  for mask in 052; do
    (cd "$work" && umask $mask && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg-$mask" \
      >"$work/cpack-$mask.log" 2>&1) || { cat "$work/cpack-$mask.log"; fail "no package made under umask $mask"; }
    cmp "$deb" "$work/pkg-$mask/$(basename "$deb")" || fail "the package made under umask $mask differs"
    cmp "$ddeb" "$work/pkg-$mask/$(basename "$ddeb")" || fail "the debug-symbols package made under umask $mask differs"
  done
fi

# --- the removal of the second install, as the README says, after the packages were made: its files
# and the folders it made go; the other program's icon and the folders that held it before stay ---
cmake -P "$removal" >"$work/removal.log" || { cat "$work/removal.log"; fail "the removal script failed"; }
left=$(cd "$copy" && find . | sort | tr '\n' ' ')
expected=". ./share ./share/icons ./share/icons/hicolor ./share/icons/hicolor/48x48 ./share/icons/hicolor/48x48/apps ./share/icons/hicolor/48x48/apps/altro.png "
[ "$left" = "$expected" ] || fail "left after the removal: $left"
[ -f "$prefix/bin/Vek2015" ] || fail "the removal of one install took the other's program"
echo "installed, first start as $(if [ ${#as_user[@]} -gt 0 ]; then echo nobody; else id -un; fi): passed"
