#!/usr/bin/env bash
# clang-format over every C++ file of ours; with --check, changes nothing and
# fails (listing the files) when any file differs from .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src app tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--check" ]; then
  if ! clang-format --dry-run -Werror "${files[@]}" 2>/dev/null; then
    echo "Not formatted (run 'make format'):"
    for f in "${files[@]}"; do
      clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f"
    done
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
