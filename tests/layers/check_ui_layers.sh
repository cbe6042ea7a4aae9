#!/usr/bin/env bash
# The folders under src/ui are layers: a folder includes only folders above
# it, never one beside or below it. Lists every include that runs back and
# fails when there is one. Usage: check_ui_layers.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}/src/ui"
# Top first; folders on one line form one layer and do not include each other.
layers=("common" "parts" "scope" "persistence setup" "report" "plan")

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done
for folder in */; do
  folder=${folder%/}
  [ -n "${rank[$folder]:-}" ] || { echo "src/ui/$folder is in no layer (add it to ${0##*/})"; exit 1; }
done

bad=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  to=$(sed -E 's|.*"ui/([a-z_]+)/.*|\1|' <<<"$text")
  [ "$from" = "$to" ] && continue
  if [ -z "${rank[$to]:-}" ] || [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
    echo "src/ui/$file:$line: $from includes $to: $text"
    bad=1
  fi
done < <(grep -rnE '^#include "ui/[a-z_]+/' --include='*.h' --include='*.cpp' .  | sed 's|^\./||')
exit $bad
