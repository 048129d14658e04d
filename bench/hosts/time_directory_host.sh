#!/bin/sh
# Times the administrator host's overview and tree on generated worlds of 5,000, 40,000 and
# 400,000 directory objects (bench/hosts/make_directory_world.py), best of three runs each.
# Usage: bench/hosts/time_directory_host.sh [vesk-admin binary] (default: the release build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
host=${1:-$here/../../build/release/hosts/vesk-admin/vesk-admin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 5000 40000 400000; do
  python3 "$here/make_directory_world.py" "$size" "$work/world.json" >/dev/null
  for command in overview tree; do
    best=""
    for run in 1 2 3; do
      start=$(date +%s.%N)
      "$host" --world "$work/world.json" "$command" >/dev/null
      seconds=$(echo "$(date +%s.%N) - $start" | bc)
      if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    done
    printf '%7d objects  %-8s %6.2f s  (goal for 400,000: under 5 s)\n' "$size" "$command" "$best"
  done
done
