#!/usr/bin/env bash
# scripts/check-format.sh in a tree without git (an unpacked archive) and in a folder inside another
# project's repository: it checks every C++ file of the tree but those of the build folders, passes on
# formatted files and fails naming a file that clang-format would change.
#
#   format-check-test.sh <checkout>
set -euo pipefail

root=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }
command -v clang-format >/dev/null || { echo "SKIPPED: clang-format is missing"; exit 77; }

work=$(mktemp -d /tmp/vek-format.XXXXXX)
trap 'rm -rf "$work"' EXIT

# a tree of the program's shape: the script, the style, a formatted source and a badly formatted one
# in a build folder, which is not the tree's own
tree=$work/outer/vek
mkdir -p "$tree/scripts" "$tree/src" "$tree/build-ci/gen"
cp "$root/scripts/check-format.sh" "$tree/scripts/"
cp "$root/.clang-format" "$tree/"
printf 'int uno()\n{\n    return 1;\n}\n' >"$tree/src/Uno.cpp"
printf 'int   generato( ){return 2;}\n' >"$tree/build-ci/gen/Generato.cpp"

check() {
  local rc=0
  "$tree/scripts/check-format.sh" >"$work/out" 2>&1 || rc=$?
  echo "$rc"
}
for where in "without git" "inside another repository"; do
  if [ "$where" = "inside another repository" ]; then
    command -v git >/dev/null || { echo "SKIPPED: git is missing for the second case"; exit 0; }
    git init -q "$work/outer"
  fi
  rm -f "$tree/src/Due.h"
  [ "$(check)" -eq 0 ] || { cat "$work/out"; fail "$where: formatted files refused"; }
  printf 'int   due( ){return 2;}\n' >"$tree/src/Due.h"
  [ "$(check)" -ne 0 ] || fail "$where: a badly formatted file passed"
  grep -q "src/Due.h" "$work/out" || { cat "$work/out"; fail "$where: the badly formatted file is not named"; }
  grep -q "^  (cd .* && clang-format -i src/Due.h)$" "$work/out" ||
    { cat "$work/out"; fail "$where: the command that mends the file is not given"; }
  ! grep -q "Generato" "$work/out" || fail "$where: a build folder's file was checked"
done
echo "check-format.sh without git and inside another repository: passed"
