#!/usr/bin/env bash
# The package's version and the time its files take (cmake/PackageStamp.cmake), without cpack: in a
# git checkout the commit's date, count and hash, and the commit's time; in a tree without git (an
# unpacked archive, also one inside another project's repository) the plain version and the newest
# time of the tree's files, whatever the build folders and the hidden ones hold; the same answers
# again for the same tree, and a later commit a higher version for dpkg.
#
#   package-stamp-test.sh <checkout>
set -euo pipefail

root=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "/tmp/vek stamp.XXXXXX")
trap 'rm -rf "$work"' EXIT

# version and date of <tree>, built in <build>: "<version> <date>"
stamp() {
  cat >"$work/driver.cmake" <<'CMAKE'
include("${STAMP}")
vek_package_version(version "${TREE}" 2.1.0)
vek_package_date(date "${TREE}" "${BUILD}")
message("${version} ${date}")
CMAKE
  cmake -DSTAMP="$root/cmake/PackageStamp.cmake" -DTREE="$1" -DBUILD="$2" -P "$work/driver.cmake" 2>&1
}
at() { date -u -d "$1" +%s; }

# a tree of the program's shape, its files of known times; a build folder inside it and one of
# another name (known by its CMakeCache.txt), a hidden folder and a build folder outside, all newer
tree=$work/outer/vek
mkdir -p "$tree/src/sub" "$tree/build-ci" "$tree/out" "$tree/.cache" "$work/fuori"
touch -d "2015-03-01 10:00:00 UTC" "$tree/CMakeLists.txt"
touch -d "2015-06-01 12:00:00 UTC" "$tree/src/sub/Nuovo.cpp"
touch -d "2015-04-01 12:00:00 UTC" "$tree/src/Vecchio.cpp"
touch -d "2020-01-01 UTC" "$tree/build-ci/generato.o" "$tree/out/CMakeCache.txt" "$tree/.cache/x" "$work/fuori/y"
newest=$(at "2015-06-01 12:00:00")

for where in "without git" "inside another repository"; do
  if [ "$where" = "inside another repository" ]; then
    git init -q "$work/outer"
  fi
  for build in "$tree/build-ci" "$tree/out" "$work/fuori"; do
    got=$(stamp "$tree" "$build")
    [ "$got" = "2.1.0 $newest" ] || fail "$where, built in $build: '$got', expected '2.1.0 $newest'"
  done
  # a file changed in the tree moves the date with it
  touch -d "2015-07-01 UTC" "$tree/src/Vecchio.cpp"
  got=$(stamp "$tree" "$tree/build-ci")
  [ "$got" = "2.1.0 $(at 2015-07-01)" ] || fail "$where, a file changed: '$got'"
  touch -d "2015-04-01 12:00:00 UTC" "$tree/src/Vecchio.cpp"
done
rm -rf "$work/outer/.git"

# a checkout: the commit's own date, count and hash; its time whatever the files' times
git -C "$tree" init -q
commit() {
  git -C "$tree" add -A CMakeLists.txt src
  GIT_COMMITTER_DATE="$1" GIT_AUTHOR_DATE="$1" git -C "$tree" -c user.name=t -c user.email=t@t commit -qm "$2"
}
commit "2015-06-02T23:30:00+02:00" uno
hash=$(git -C "$tree" log -1 --format=%h)
got=$(stamp "$tree" "$tree/build-ci")
# the date in UTC: 21:30 of June 2nd
[ "$got" = "2.1.0+git20150602.1.$hash $(at 2015-06-02T21:30:00Z)" ] || fail "a checkout: '$got' (commit $hash)"
[ "$(stamp "$tree" "$tree/build-ci")" = "$got" ] || fail "a checkout: another answer the second time"
first=${got% *}
echo changed >>"$tree/src/Vecchio.cpp"
commit "2015-06-02T23:40:00+02:00" due
second=$(stamp "$tree" "$tree/build-ci")
second=${second% *}
[ "$second" != "$first" ] || fail "two commits, one version: $first"
if command -v dpkg >/dev/null; then
  dpkg --compare-versions "$second" gt "$first" || fail "the later commit's $second is not above $first"
  dpkg --compare-versions "$first" gt 2.1.0 || fail "$first is not above the plain version"
fi
echo "package version and date: passed"
