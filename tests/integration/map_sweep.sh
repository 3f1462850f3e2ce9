#!/usr/bin/env bash
# Every theme over many seeds: the generator never fails, the summary is well formed, and the
# spawns are cells a body can stand on (a floor block with two free cells above it, checked
# through the columns of each map's first and last spawn).
# usage: map_sweep.sh NATIVE_TOOL [SEEDS]   (SEEDS defaults to 20)
set -u
tool=$1
seeds=${2:-20}

# One node process drives every run: starting node per map would cost more than the maps.
node - "$tool" "$seeds" <<'JS'
const { spawnSync } = require("child_process");
const [tool, seedCount] = process.argv.slice(2);
const themes = ["grass", "sand", "brick", "slime", "snow", "stone", "lava", "water", "tunnels", "nether",
                "village", "skycastle", "end", "rust", "shipment", "qubed", "lights"];
const dry = new Set(["skycastle", "end", "rust", "shipment", "qubed", "lights"]);
const fluid = new Set(["WATER", "LAVA", "FIRE", "PORTAL", "VINE"]);
const open = new Set(["AIR", "WATER", "LAVA"]);

const run = (args) => {
  const r = spawnSync(tool, ["map", ...args], { encoding: "utf8" });
  if (r.status !== 0) throw new Error(`exit ${r.status}: ${(r.stderr || "").trim()}`);
  return r.stdout;
};

// Errors of one map's summary.
function summaryErrors(m, theme) {
  const errors = [];
  if (m.sx !== 128 || m.sy !== 48 || m.sz !== 128) errors.push(`size ${m.sx}x${m.sy}x${m.sz}`);
  if (m.theme !== theme) errors.push(`theme ${m.theme}`);
  if (!/^[0-9a-f]{8}$/.test(m.digest)) errors.push(`digest ${m.digest}`);
  if (dry.has(theme) === ("seaLevel" in m)) errors.push(`seaLevel ${m.seaLevel}`);
  // The sky castle's spawns are on its plate, laid by its own builder.
  if (m.spawns.length > 8 || (theme !== "skycastle" && m.spawns.length === 0)) errors.push(`${m.spawns.length} spawns`);
  const seen = new Set();
  for (const [x, y, z] of m.spawns) {
    if (!(x >= 0 && x < m.sx && z >= 0 && z < m.sz && y >= 3 && y < m.sy - 2)) errors.push(`spawn ${x},${y},${z}`);
    if (seen.has(`${x},${z}`)) errors.push(`spawn twice at ${x},${z}`);
    seen.add(`${x},${z}`);
  }
  return errors;
}

function standingError(column, y, theme) {
  const cells = new Map(column.trim().split(" ").filter(Boolean).map((p) => p.split(":")));
  const at = (k) => cells.get(String(k)) || "AIR";
  const floor = at(y);
  // The lights theme's open ground is its lava sea; its real spawns come from its arena.
  const floorOk = floor !== "AIR" && (theme === "lights" || !fluid.has(floor));
  return floorOk && open.has(at(y + 1)) && open.has(at(y + 2)) ? null : `column ${column.trim()}`;
}

let pass = 0, fail = 0;
for (const theme of themes) {
  for (let i = 0; i < Number(seedCount); i++) {
    const seed = `sweep-${i}`;
    const errors = [];
    try {
      const m = JSON.parse(run([seed, theme]));
      errors.push(...summaryErrors(m, theme));
      const ends = m.spawns.length ? [m.spawns[0], m.spawns[m.spawns.length - 1]] : [];
      for (const [x, y, z] of ends) {
        const e = standingError(run([seed, theme, "--column", String(x), String(z)]), y, theme);
        if (e) errors.push(`spawn ${x},${y},${z} cannot stand: ${e}`);
      }
    } catch (e) {
      errors.push(String(e.message || e));
    }
    if (errors.length) {
      fail++;
      console.log(`FAILED: map ${seed} ${theme}: ${errors.join("; ")}`);
    } else {
      pass++;
    }
  }
}
console.log(`${pass} passed, ${fail} failed`);
process.exit(fail === 0 ? 0 : 1);
JS
