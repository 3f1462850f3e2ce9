#!/usr/bin/env bash
# The tool built natively and the same tool built to wasm (run by node) must generate the same
# maps: peers rebuild a match's map from its seed and theme, so every cell, spawn and sea level
# has to agree bit for bit between builds.
# usage: map_parity.sh NATIVE_TOOL WASM_TOOL_JS NODE
set -u
native=$1
wasm=$2
node=$3
source "$(dirname "$0")/parity_lib.sh"

# Both tools must know the subcommand, or every case would agree on the same refusal.
for tool in "$native" "$node $wasm"; do
  if ! $tool map s1 grass 2>/dev/null | grep -q '"digest"'; then
    echo "no map subcommand in: $tool"
    echo "0 passed, 1 failed"
    exit 1
  fi
done

themes="grass sand brick slime snow stone lava water tunnels nether village skycastle end rust shipment qubed lights"
for seed in "s1" "cf-lx2k3-9zz" "🙂"; do
  for theme in $themes; do
    check map "$seed" "$theme"
  done
done

# Every theme over the map sweep's twenty seeds, plain and in the lights mode, in one run each.
check map-digests --seeds 20

# The random pick, the lights mode, other sizes and the block battle's diamonds.
for seed in "" "s2" "cf-abc" "naïve Ωmega" "theme:s1"; do
  check map "$seed" random
done
check map s1 grass --lights
check map s1 lights --lights
check map s4 stone --size 64
check map s5 water --size 33
check map s6 sand --lights --size 96
check map s1 grass --diamonds 60
# Single columns, where a one-bit difference in the noise shows as a different height.
check map s1 grass --column 64 64
check map s1 stone --column 20 100
check map s1 nether --column 100 31
# Refusals print the same line.
check map s1 grass --size 0
check map s1 grass --diamonds NaN

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
