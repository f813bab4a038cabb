#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it under the tree's
# .clang-format. Run `clang-format -i <file>` on the files it names.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files -z -- '*.cpp' '*.h' '*.hpp' | xargs -0 -r clang-format --dry-run --Werror
