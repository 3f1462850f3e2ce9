#!/usr/bin/env bash
# Whole matches of bots: the native tool and the wasm tool (under node) play the same match from
# the same options, the same command twice gives the same summary, every live mode plays to its
# end, and free-for-all and team deathmatch end with the winner, reason and score that agree.
# usage: match_parity.sh NATIVE_TOOL WASM_TOOL_JS NODE
set -u
native=$1
wasm=$2
node=$3
source "$(dirname "$0")/parity_lib.sh"

# rules seed theme difficulty seconds
cases=(
  "tdm m1 grass hardened 60"
  "ffa m2 village veteran 60"
  "ctf m3 tunnels regular 45"
  "bb m4 lava recruit 45"
  "hardpoint m5 sand hardened 45"
  "domination m6 grass veteran 30"
  "td m7 grass regular 30"
)
for c in "${cases[@]}"; do
  read -r rules seed theme difficulty seconds <<<"$c"
  check sim --world map --seed "$seed" --theme "$theme" --rules "$rules" --bots 7 --difficulty "$difficulty" \
    --seconds "$seconds"
done

# The verdict a finished summary states must follow from its scores.
verdict='
  const s = JSON.parse(require("fs").readFileSync(0, "utf8"));
  const [rules, untimed] = process.argv.slice(1);
  const fail = (why) => { console.log("BAD " + rules + ": " + why); process.exit(1); };
  if (untimed === "1") {
    if (s.over || s.durationSec < 3599.9) fail("an untimed mode stops after an hour of play");
    process.exit(0);
  }
  if (!s.over) fail("not over");
  if (rules === "tdm") {
    const [a, b] = s.scores;
    if (s.reason === "kills") {
      if (s.scores[s.winnerTeam] < 30) fail("kills without 30");
    } else if (s.reason === "time") {
      if (s.durationSec < 599.9) fail("time before the clock ran out");
      const want = a > b ? 0 : b > a ? 1 : null;
      if (s.winnerTeam !== want) fail("time winner");
    } else fail("reason " + s.reason);
    if (s.winnerTeam !== null && s.winner !== s.squads[s.winnerTeam]) fail("winner name");
    const banner = s.winnerTeam === null
      ? "TIME UP — " + s.squads[0] + " " + a + " · " + s.squads[1] + " " + b + ", NOTHING IN IT"
      : s.winner + " WON THE MATCH — " + s.scores[s.winnerTeam] + "/30 KILLS";
    if (s.banner !== banner) fail("banner " + s.banner);
  } else if (rules === "ffa") {
    const top = s.scores.reduce((m, r) => (r.kills > m.kills ? r : m), s.scores[0]);
    if (s.winnerTeam !== null) fail("a team in free-for-all");
    if (s.reason === "kills" && top.kills < 20) fail("kills without 20");
    if (s.reason === "time" && s.durationSec < 599.9) fail("time before the clock ran out");
    if (s.reason !== "kills" && s.reason !== "time") fail("reason " + s.reason);
    if (s.winner !== top.name) fail("winner " + s.winner + " is not " + top.name);
    if (s.banner !== top.name + " WINS THE MATCH") fail("banner " + s.banner);
  } else if (s.reason !== "time" || s.durationSec < 599.9) fail("ends on time");
'
judge() {
  local rules=$1 untimed=$2 out=$3
  if "$node" -e "$verdict" "$rules" "$untimed" <<<"$out"; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
  fi
}

# The same command twice: the same bytes.
a=$("$node" "$wasm" sim --world map --seed twice --theme grass --rules tdm --bots 7 --difficulty hardened)
b=$("$node" "$wasm" sim --world map --seed twice --theme grass --rules tdm --bots 7 --difficulty hardened)
if [ "$a" == "$b" ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "TWO RUNS DIFFER"; fi
judge tdm 0 "$a"

# Every live mode to its end (the release build under node keeps this quick).
for rules in ffa tdm ctf bb hardpoint domination td lights; do
  untimed=0
  [ "$rules" == td ] || [ "$rules" == lights ] && untimed=1
  out=$("$node" "$wasm" sim --world map --seed end1 --theme grass --rules "$rules" --bots 7 --difficulty hardened)
  judge "$rules" "$untimed" "$out"
done

# Free-for-all and team deathmatch over five seeds.
for seed in e1 e2 e3 e4 e5; do
  for rules in ffa tdm; do
    out=$("$node" "$wasm" sim --world map --seed "$seed" --theme village --rules "$rules" --bots 7 --difficulty hardened)
    judge "$rules" 0 "$out"
  done
done

echo "match parity: $pass agree, $fail differ"
[ "$fail" -eq 0 ]
