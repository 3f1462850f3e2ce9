/*
 * Publishes game state to window globals that browser tests read, each wrapper passing C strings
 * or numbers to a small JS bridge. publishGlobals must run first: it defines the deep-frozen
 * __cairnfall object and the __cfFov getter, and installs Module.cfSetFov, which publishFov calls;
 * until then publishFov has no effect. A second publishGlobals call throws, because both
 * properties are defined non-configurable. The other globals are plain properties overwritten on
 * every call, and JSON arguments are parsed on the JS side, so callers pass serialised text.
 */
#include "app/page/web_probes.hpp"

#include <emscripten/emscripten.h>

#include "config/movement.hpp"

namespace {

// "Infinity" strings become Infinity; the object is deep-frozen and cannot be replaced.
EM_JS(void, cf_probe_globals, (const char* json, double startFov), {
  const revive = (k, v) => (v === 'Infinity' ? Infinity : v === '-Infinity' ? -Infinity : v);
  const deepFreeze = (o) => {
    for (const v of Object.values(o)) if (v && typeof v === 'object') deepFreeze(v);
    return Object.freeze(o);
  };
  Object.defineProperty(window, '__cairnfall', {
    value: deepFreeze(JSON.parse(UTF8ToString(json), revive)), writable: false, configurable: false, enumerable: false,
  });
  let fov = startFov;
  Object.defineProperty(window, '__cfFov', { get: () => fov, configurable: false });
  Module['cfSetFov'] = (v) => { fov = v; };
});
// The getter defined in cf_probe_globals returns whatever this last set.
EM_JS(void, cf_probe_fov, (double fov), { if (Module['cfSetFov']) Module['cfSetFov'](fov); });
EM_JS(void, cf_probe_frame, (double frames, int fps, double steps), {
  window.__cfFrames = frames;
  window.__cfFps = fps;
  window.__cfSteps = steps;
});
EM_JS(void, cf_probe_local,
      (double x, double y, double z, double yaw, double pitch, double health, double armor, int cell, int blocks), {
  window.__cfLocal = { x, y, z, yaw, pitch, health, armor, cell, blocks };
});
// The whole bodies array is replaced each call, so bodies missing from the JSON disappear from
// __cfBodies.
EM_JS(void, cf_probe_bodies, (const char* json, int kills), {
  window.__cfBodies = JSON.parse(UTF8ToString(json));
  window.__cfKills = kills;
});
EM_JS(void, cf_probe_map, (const char* seed, const char* theme, int sky), {
  window.__cfMap = Object.freeze({ seed: UTF8ToString(seed), theme: UTF8ToString(theme), sky });
});
EM_JS(void, cf_probe_stats, (const char* json), { window.__cfStats = JSON.parse(UTF8ToString(json)); });
// An empty id is falsy in JS, so __cfPack becomes null and the name is not read.
EM_JS(void, cf_probe_pack, (const char* id, const char* name), {
  const i = UTF8ToString(id);
  window.__cfPack = i ? Object.freeze({ id: i, name: UTF8ToString(name) }) : null;
});

}  // namespace

namespace cf::probes {

// Seeding with kMovement.fov gives __cfFov a value before the first publishFov.
void publishGlobals(const std::string& json) { cf_probe_globals(json.c_str(), kMovement.fov); }
void publishFov(double fovDeg) { cf_probe_fov(fovDeg); }
void publishFrame(double frames, int fps, double steps) { cf_probe_frame(frames, fps, steps); }
void publishLocal(const LocalProbe& p) {
  cf_probe_local(p.x, p.y, p.z, p.yaw, p.pitch, p.health, p.armor, p.cell, p.blocks);
}
void publishBodies(const std::string& json, int kills) { cf_probe_bodies(json.c_str(), kills); }
void publishMap(const std::string& seed, const std::string& theme, std::uint32_t sky) {
  // The cast is modular, so a sky above INT_MAX reaches JS negative: 0xFFFFFFFF arrives as -1.
  cf_probe_map(seed.c_str(), theme.c_str(), static_cast<int>(sky));
}
void publishStats(const std::string& json) { cf_probe_stats(json.c_str()); }
void publishPack(const std::string& id, const std::string& name) { cf_probe_pack(id.c_str(), name.c_str()); }

}  // namespace cf::probes
