#!/usr/bin/env bash
# Runs every benchmark program built into bench/ and prints their FIGURE lines.
set -euo pipefail
dir=${1:-build-bench}
status=0
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
