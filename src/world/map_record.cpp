#include "world/map_record.hpp"

#include "core/hash.hpp"

namespace cf {

std::optional<World> openWorld(const MapRecord& map) { return World::create(map.sx, map.sy, map.sz, map.blocks); }

std::uint32_t cellDigest(const MapRecord& map) { return fnv1aBytes(map.blocks.data(), map.blocks.size()); }

}  // namespace cf
