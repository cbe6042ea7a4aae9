#!/usr/bin/env bash
# Runs every benchmark program built into bench/ and prints their FIGURE lines.
# Colour escapes are stripped so each FIGURE line starts the line, as the
# comparison scripts expect.
set -euo pipefail
dir=${1:-build-bench}
status=0
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' || status=1
done
exit $status
