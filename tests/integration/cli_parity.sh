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

# Broken UTF-8 is replaced as browsers and node replace it, so a text hashes the same in every
# build: node's own TextDecoder is the reference, and the wasm tool reads its arguments through
# node. Truncated sequences, overlongs, a surrogate, bytes that start nothing, lone continuation
# bytes, a value past U+10FFFF, each mixed with valid text.
broken=(c3 e282 e0a0 f09f99 f09f c080 c1bf e08080 e09f80 f0808080 eda080 f5808080 f8888080 fe ff 80bf f4908080
        61e2827a e28241 e282e282ac f09f99e282ac 63616fc3 ed9fbf f48fbfbf)
fromHex() { printf "$(sed 's/../\\x&/g' <<<"$1")"; }
for hex in "${broken[@]}"; do
  text=$(fromHex "$hex")
  check hash "$text"
  expected=$("$node" -e '
    const s = new TextDecoder().decode(Buffer.from(process.argv[1], "hex"));
    let h = 2166136261;
    for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619) >>> 0;
    console.log(h);' "$hex")
  got=$("$native" hash "$text")
  if [ "$got" == "$expected" ]; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
    echo "NOT AS TextDecoder: hash $hex gave $got, node $expected"
  fi
done
# A seed with a broken sequence makes the same map and draws; text the player typed comes back
# in the summary as a browser reads it.
check rng "$(fromHex f09f99e282ac)" 5
check map "$(fromHex 73e282)" grass
check sim --world test --seconds 0 --seed "$(fromHex e28241)" --rules "$(fromHex 6666ff61)"

# Refusals echo what they refuse with control characters escaped, the same in both builds.
check "$(printf 'nope\n\033[31mred')"
check "$(fromHex 6e6f7065ffe282)"
check sim --world "$(printf 'a\tb\rc')"
check timing s1 grass --repeat 2.9

scripts=$(mktemp -d)
trap 'rm -rf "$scripts"' EXIT
# A NUL and an escape sequence in a script line: the whole error line, escaped, in both builds.
printf '0 forward\n1 fly\0zz\033[2J\n' >"$scripts/nul"
check sim --seconds 0 --script "$scripts/nul"
line=$("$native" sim --seconds 0 --script "$scripts/nul" 2>&1)
if [ "$line" == "cairnfall: sim: $scripts/nul: line 2: unknown action 'fly\x00zz\x1b[2J'" ]; then
  pass=$((pass + 1))
else
  fail=$((fail + 1))
  echo "NUL SCRIPT LINE: $line"
fi
# A folder is not a script, whether named or given as standard input.
check sim --seconds 0 --script "$scripts"
a=$("$native" sim --seconds 0 --script - <"$scripts" 2>&1; echo "exit=$?")
b=$("$node" "$wasm" sim --seconds 0 --script - <"$scripts" 2>&1; echo "exit=$?")
if [ "$a" == "$b" ] && [[ "$a" == *"cannot read script"*"exit=2" ]]; then
  pass=$((pass + 1))
else
  fail=$((fail + 1))
  echo "FOLDER ON STANDARD INPUT: $a / $b"
fi
# A byte-order mark and lone CRs read as a browser reads the file: the same run as plain lines.
printf '0-30 forward sprint\n10 jump\n31-59 look:0.1,0 back\n' >"$scripts/lf"
printf '\357\273\2770-30 forward sprint\r10 jump\r31-59 look:0.1,0 back\r' >"$scripts/cr"
check sim --seconds 1 --script "$scripts/cr"
if [ "$("$native" sim --seconds 1 --script "$scripts/cr")" == "$("$native" sim --seconds 1 --script "$scripts/lf")" ]; then
  pass=$((pass + 1))
else
  fail=$((fail + 1))
  echo "BYTE-ORDER MARK OR CR READ DIFFERENTLY"
fi

# Every catalogue the tool can print must agree too, once it exists.
for sub in stamp ruleset "atlas --digest"; do
  if "$native" help 2>/dev/null | grep -q "^  ${sub%% *} "; then check $sub; fi
done

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
