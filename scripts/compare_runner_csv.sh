#!/usr/bin/env bash
# Runs two kinetra-run builds (say, before and after a change) over every
# example plan with every part watched and the spike columns on, and compares
# the CSV bytes, the error text and the exit status. Exits 1 when any differ.
# Usage: scripts/compare_runner_csv.sh OLD_KINETRA_RUN NEW_KINETRA_RUN [EXAMPLES_DIR] [STEPS]
set -u
old=$1; new=$2; ex=${3:-examples}; steps=${4:-3000}
watch=$(for f in Step:25 Synapse:50 Dendrite:50 Soma:10 Axon:25; do n=${f%%:*}; c=${f##*:}; for i in $(seq 1 $c); do printf '%s_%d,' $n $i; done; done)
watch="${watch}Scope_Blue,Scope_Red,Scope_Green,Scope_Black"
out=$(mktemp -d)
fail=0
for p in "$ex"/*.pln; do
  b=$(basename "$p" .pln)
  QT_QPA_PLATFORM=offscreen "$old" --steps "$steps" --spikes --watch "$watch" --csv "$out/$b.old.csv" "$p" 2>"$out/$b.old.err"; ro=$?
  QT_QPA_PLATFORM=offscreen "$new" --steps "$steps" --spikes --watch "$watch" --csv "$out/$b.new.csv" "$p" 2>"$out/$b.new.err"; rn=$?
  if [ $ro -ne $rn ] || ! cmp -s "$out/$b.old.csv" "$out/$b.new.csv" || ! cmp -s "$out/$b.old.err" "$out/$b.new.err"; then
    echo "DIFFER $b (exit $ro/$rn)"; fail=1
  else
    echo "same   $b $(wc -l <"$out/$b.new.csv") lines $(stat -c %s "$out/$b.new.csv") bytes md5 $(md5sum <"$out/$b.new.csv" | cut -c1-12)"
  fi
done
rm -rf "$out"
exit $fail
