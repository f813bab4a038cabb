#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it under the tree's
# .clang-format. Run `clang-format -i <file>` on the files it names. In a git checkout the files are
# the tracked ones; in a tree without git (an unpacked archive, or a folder inside another project's
# repository) every C++ file outside the build folders and the hidden ones.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  git ls-files -z -- '*.cpp' '*.h' '*.hpp'
else
  find . \( -path './build*' -o -path './.*' -o -name node_modules \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0
fi | xargs -0 -r clang-format --dry-run --Werror
