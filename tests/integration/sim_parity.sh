#!/usr/bin/env bash
# The tool built natively and the same tool built to wasm (run by node) must step a scripted body
# to the same place: every peer simulates bodies with the same maths, so a one-bit difference in a
# step would grow over many seconds into a different position, health or death.
# usage: sim_parity.sh NATIVE_TOOL WASM_TOOL_JS NODE
set -u
native=$1
wasm=$2
node=$3
source "$(dirname "$0")/parity_lib.sh"

scripts=$(mktemp -d)
trap 'rm -rf "$scripts"' EXIT

# A jump press every EVERY steps from FIRST to LAST (a held key presses only once).
hops() {
  local k
  for ((k = $1; k <= $2; k += $3)); do echo "$k jump"; done
}
# A short tap of ACTION every EVERY steps from FIRST to LAST.
taps() {
  local k
  for ((k = $2; k <= $3; k += $4)); do echo "$k-$((k + 2)) $1"; done
}

# Each map case heads into the map before turning, so the body stays on it for the whole run.
{ echo "0-1799 forward"; echo "600-1799 look:0.012,0"; hops 0 1799 45; } >"$scripts/walk"
{ echo "0-1799 forward sprint"; echo "700-1799 look:-0.01,0"; hops 0 1799 40; } >"$scripts/sprint"
# Strafing bunny hops in a circle: every landing jumps again.
{ echo "0-1799 forward"; echo "300-1799 left"; echo "300-1799 look:0.02,0"; hops 0 1799 20; } >"$scripts/jump"
# Sprint, then crouch at speed: slides, their cool-down and crouched walking.
{ echo "0-1799 forward sprint"; echo "400-1799 look:-0.015,0"; taps crouch 60 1799 90; hops 30 1799 90; } \
  >"$scripts/slide"
# A diagonal start, then a steady turn with a slow nod while sprinting.
{ echo "0 look:0.3,0"; echo "0-1799 forward sprint"; echo "480-1799 look:0.02,0.0005"; hops 0 1799 40; } \
  >"$scripts/turn"
# On the test arena: from the first spawn to the pond, across it with strokes, and out.
{ echo "0 look:-0.6747,0"; echo "0-1799 forward"; hops 300 1799 30; } >"$scripts/swim"
# Into the pond and under: small strokes while turning until the breath runs out.
{ echo "0 look:-0.6747,0"; echo "0-200 forward"; echo "201-2399 look:0.01,0"; taps forward 201 2399 25; } \
  >"$scripts/drown"
# A heading whose sine the C libraries round differently: across the arena and off its north edge.
{ echo "0 look:-0.18068,0"; echo "0-900 forward sprint"; } >"$scripts/north"
# Sprinting from the first spawn into the lava pool.
{ echo "0 look:0.8161,0"; echo "0-600 forward sprint"; } >"$scripts/lava"

# world seed theme seconds script expected (a text the summary must hold, or -)
cases=(
  "map s1 grass 30 walk -"
  "map s2 grass 30 sprint -"
  "map s3 sand 30 jump -"
  "map s4 grass 30 slide -"
  "map s1 grass 30 turn -"
  "map s4 nether 30 turn -"
  "map s1 water 30 sprint -"
  "map s4 water 30 turn -"
  "map s1 lava 30 sprint -"
  "map s3 lava 30 slide -"
  "map cf-lx2k3-9zz random 30 jump -"
  "test - - 15 north -"
  "test - - 30 swim -"
  "test - - 40 drown \"weapon\":\"DROWNED\""
  "test - - 20 lava \"weapon\":\"LAVA\""
)

position() { grep -o '"position":{[^}]*}' <<<"$1"; }

moved=0
for c in "${cases[@]}"; do
  read -r world seed theme seconds script expected <<<"$c"
  args=(sim --world "$world")
  [ "$world" == map ] && args+=(--seed "$seed" --theme "$theme")
  check "${args[@]}" --seconds "$seconds" --script "$scripts/$script"

  # The case must do what it is named for: move the body (else every build agrees trivially),
  # and end as expected.
  start=$("$native" "${args[@]}" --seconds 0)
  end=$("$native" "${args[@]}" --seconds "$seconds" --script "$scripts/$script")
  if [ "$(position "$start")" != "$(position "$end")" ]; then
    moved=$((moved + 1))
  else
    fail=$((fail + 1))
    echo "DID NOT MOVE: $c"
  fi
  if [ "$expected" != - ] && ! grep -qF "$expected" <<<"$end"; then
    fail=$((fail + 1))
    echo "NOT $expected: $c"
    echo "$end"
  fi
done

# A script read from standard input steps the body exactly as the same script read from a file,
# in both builds.
for c in "map s1 grass 30 turn" "test - - 30 swim"; do
  read -r world seed theme seconds script <<<"$c"
  args=(sim --world "$world")
  [ "$world" == map ] && args+=(--seed "$seed" --theme "$theme")
  args+=(--seconds "$seconds")
  fromFile=$("$native" "${args[@]}" --script "$scripts/$script" 2>&1; echo "exit=$?")
  a=$("$native" "${args[@]}" --script - <"$scripts/$script" 2>&1; echo "exit=$?")
  b=$("$node" "$wasm" "${args[@]}" --script - <"$scripts/$script" 2>&1; echo "exit=$?")
  if [ "$a" == "$fromFile" ] && [ "$b" == "$fromFile" ]; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
    echo "STANDARD INPUT DIFFERS: $c"
    diff <(echo "$fromFile") <(echo "$a") | head -n 10
    diff <(echo "$fromFile") <(echo "$b") | head -n 10
  fi
done

echo "$pass passed, $fail failed ($moved of ${#cases[@]} cases moved the body)"
[ "$fail" -eq 0 ]
