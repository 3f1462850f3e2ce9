#!/usr/bin/env bash
# The tool built natively and the same tool built to wasm (run by node) must print the same
# thing for every case: hashes over UTF-16 units and seeded draws are shared between peers.
# usage: cli_parity.sh NATIVE_TOOL WASM_TOOL_JS NODE
set -u
native=$1
wasm=$2
node=$3
source "$(dirname "$0")/parity_lib.sh"

for text in "" "abc" "cf-lx2k3-9zz" "theme:cf-1" "café" "naïve Ωmega" "🙂" "a🙂z" "日本語のテキスト" "$(printf 'tab\there')"; do
  check hash "$text"
done
for seed in "" "s1" "cf-abc:structures" "weather:cf-1" "🙂"; do
  check rng "$seed" 50
done
for seed in 0 -1 4294967297.9 nan 1e300 -0.5 0x10 Infinity "" 123456789; do
  check rng "$seed" 20 --number
done
check rng s1 nope
check nope

# Hit damage rounds the same way in both builds.
check hit pistol 10 torso
check hit pistol 10 head --helmet
check hit rifle 37 torso
check hit shotgun 15.5 arms
check hit knife 1 torso --behind
check hit laser 12 legs
check hit pistol -1 torso
check hit nope 1 torso

# Every catalogue the tool can print must agree too, once it exists.
for sub in stamp ruleset "atlas --digest"; do
  if "$native" help 2>/dev/null | grep -q "^  ${sub%% *} "; then check $sub; fi
done

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
