#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it under the tree's
# .clang-format, naming the files and the one command that mends them (clang-format -i on those
# files). In a git checkout the files are the tracked ones; in a tree without git (an unpacked archive, or a folder inside another project's
# repository) every C++ file outside the build folders and the hidden ones.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  git ls-files -z -- '*.cpp' '*.h' '*.hpp'
else
  find . \( -path './build*' -o -path './.*' -o -name node_modules \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0
fi | xargs -0 -r clang-format --dry-run --Werror 2>"$out" && exit 0
# clang-format's own messages, then the files it would change and the one command that mends them
cat "$out" >&2
mapfile -t files < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/\1/p' "$out" | sed 's|^\./||' | sort -u)
{
  echo
  if [ ${#files[@]} -eq 0 ]; then
    echo "clang-format failed (see above)."
    exit 1
  fi
  echo "${#files[@]} file(s) not formatted as .clang-format says. Mend them with:"
  printf '  (cd %q && clang-format -i' "$(pwd)"
  printf ' %q' "${files[@]}"
  printf ')\n'
} >&2
exit 1
