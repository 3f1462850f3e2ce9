// The HUD's page adapter: copies the changed element records into their elements. Texts are
// always set as text; an element's own classes stay and the record's classes join them.
#include "ui/hud_dom.hpp"
#include "core/json_fields.hpp"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

// Applies a JSON array of [id, record] pairs, where a record holds c (classes), h (hidden), s
// (style pairs), and optionally t (text) or r (rows).
EM_JS(void, cf_hud_apply, (const char* json), {
  const hud = document.getElementById('hud');
  if (hud && !hud.__cfTaps) {
    // A tap on a row that asks for something goes to the game.
    hud.__cfTaps = true;
    // One delegated listener, guarded by __cfTaps, serves every row, including rows created later;
    // the nearest data-action ancestor's number goes to the exported _cf_hud_action when it
    // exists.
    hud.addEventListener('click', (e) => {
      const row = e.target.closest('[data-action]');
      if (row && Module['_cf_hud_action']) Module['_cf_hud_action'](Number(row.dataset.action));
    });
  }
  for (const [id, n] of JSON.parse(UTF8ToString(json))) {
    const el = document.getElementById(id);
    if (!el) continue;
    // The element's markup classes are captured once, so each record's classes replace the
    // previous record's instead of piling up; base "panel" with c "tab on" gives "panel tab on".
    if (el.__cfBase === undefined) el.__cfBase = el.className;
    const cls = n.c ? (el.__cfBase ? el.__cfBase + ' ' + n.c : n.c) : el.__cfBase;
    // Classes and hidden are written only when they change.
    if (el.className !== cls) el.className = cls;
    if (el.hidden !== !!n.h) el.hidden = !!n.h;
    for (const [k, v] of n.s) {
      // Custom properties starting with "--" can only be set through setProperty; other keys are
      // assigned as style properties.
      if (k.startsWith('--')) el.style.setProperty(k, v);
      else el.style[k] = v;
    }
    // Rows rebuild all of the element's children and take precedence over t; a row with action 0
    // gets no data-action, and spans use textContent, so no markup is parsed.
    if (n.r) {
      el.replaceChildren(...n.r.map((r) => {
        const row = document.createElement('div');
        row.className = r[0];
        if (r[2]) row.dataset.action = String(r[2]);
        for (const sp of r[1]) {
          const s = document.createElement('span');
          s.className = sp[0];
          s.textContent = sp[1];
          row.appendChild(s);
        }
        return row;
      }));
    } else if (typeof n.t === 'string' && el.textContent !== n.t) {
      el.textContent = n.t;
    }
  }
});

// The minimap: terrain steps (kept on an offscreen canvas until the next ones), then marks and
// arrows.
EM_JS(void, cf_minimap_draw, (const char* json), {
  const f = JSON.parse(UTF8ToString(json));
  const canvas = document.getElementById('minimap');
  if (!canvas) return;
  const ctx = canvas.getContext('2d');
  const size = canvas.width;
  const n = f.cells;
  const cell = size / n;
  if (f.shades) {
    // The offscreen ground canvas is created once and kept on the minimap canvas, so frames
    // without shades redraw the last terrain.
    const ground = canvas.__cfGround || (canvas.__cfGround = document.createElement('canvas'));
    // Setting the width clears the ground canvas before it is repainted.
    ground.width = size;
    ground.height = size;
    const g = ground.getContext('2d');
    for (let row = 0; row < n; row++) {
      let col = 0;
      while (col < n) {
        const k = f.shades[row * n + col];
        // Runs of equal steps in a row are filled as one rectangle; steps 3, 3, 3, 7 take two
        // fills.
        let end = col + 1;
        while (end < n && f.shades[row * n + end] === k) end++;
        // The same form as shadeFactor, written here with literal constants and 31 as the last
        // step.
        const factor = 0.45 + (0.12 + (k / 31) * 0.88) * 0.75;
        const c = f.tint.map((v) => Math.min(255, Math.round(v * factor)));
        g.fillStyle = 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
        // The extra half pixel overlaps neighbouring fills so no seams show between cells.
        g.fillRect(col * cell, row * cell, (end - col) * cell + 0.5, cell + 0.5);
        col = end;
      }
    }
  }
  ctx.clearRect(0, 0, size, size);
  if (canvas.__cfGround) ctx.drawImage(canvas.__cfGround, 0, 0);
  for (const m of f.marks) {
    // Each mark is [px, py, colour, scale, kind], in the order drawMinimap packs them.
    const x = m[0], y = m[1], scale = m[3];
    ctx.fillStyle = m[2];
    if (m[4] === 'death') {
      ctx.font = '16px sans-serif';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText('\u2620', x, y);
    } else {
      ctx.beginPath();
      // Pings are filled circles with a radius of 5 px times the kind's icon scale.
      ctx.arc(x, y, 5 * scale, 0, Math.PI * 2);
      ctx.fill();
    }
  }
  for (const a of f.arrows) {
    // Each arrow is [px, py, angle, opacity, colour, ring, ringColour]; save and restore keep the
    // alpha and transform from leaking into the next arrow.
    ctx.save();
    ctx.globalAlpha = a[3];
    ctx.translate(a[0], a[1]);
    // The ring is drawn before the rotation, so it is centred on the body and unaffected by its
    // angle.
    if (a[5]) {
      ctx.strokeStyle = a[6];
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.arc(0, 0, 12, 0, Math.PI * 2);
      ctx.stroke();
    }
    ctx.rotate(a[2]);
    ctx.fillStyle = a[4];
    ctx.beginPath();
    // The shape points up (−y) before rotation, with its tip at (0, −10) and a notch at (0, 4).
    ctx.moveTo(0, -10);
    ctx.lineTo(7, 8);
    ctx.lineTo(0, 4);
    ctx.lineTo(-7, 8);
    ctx.closePath();
    ctx.fill();
    ctx.restore();
  }
});

}  // namespace

// Packs the frame into positional JSON arrays; `shades` is sent only when sampled, which tells the
// page to keep its ground canvas.
void drawMinimap(const MinimapFrame& f) {
  nlohmann::json j = {{"tint", f.tint}, {"cells", kMinimapCells}};
  if (f.shades) j["shades"] = *f.shades;
  nlohmann::json marks = nlohmann::json::array();
  for (const MinimapMark& m : f.marks) marks.push_back({m.px, m.py, m.colour, m.scale, m.kind});
  nlohmann::json arrows = nlohmann::json::array();
  for (const MinimapArrow& a : f.arrows)
    arrows.push_back({a.px, a.py, a.angle, a.opacity, a.colour, a.ring, std::string(ringColour(true))});
  j["marks"] = marks;
  j["arrows"] = arrows;
  cf_minimap_draw(dumpJson(j).c_str());
}

void mirrorHud(HudNodes& nodes) {
  const std::vector<std::string> changed = nodes.takeChanged();
  // No call crosses into the page when nothing has changed.
  if (changed.empty()) return;
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& id : changed) {
    const HudNode* n = nodes.find(id);
    if (!n) continue;
    nlohmann::json j = {{"c", n->cls}, {"h", n->hidden}, {"s", n->style}};
    // A node without text sends no t, so the page leaves the element's text as it is.
    if (n->text) j["t"] = *n->text;
    if (n->rows) {
      nlohmann::json rows = nlohmann::json::array();
      for (const HudRow& r : *n->rows) {
        nlohmann::json spans = nlohmann::json::array();
        for (const HudSpan& s : r.spans) spans.push_back({s.cls, s.text});
        // An action of 0 is sent as it is, and the page then leaves the row without a data-action.
        rows.push_back({r.cls, spans, r.action});
      }
      j["r"] = rows;
    }
    out.push_back({id, j});
  }
  cf_hud_apply(dumpJson(out).c_str());
}

}  // namespace cf
