/*
 * Opens a map record's cells as a World and digests them with FNV-1a.
 */
#include "world/map_record.hpp"

#include "core/hash.hpp"

namespace cf {

// Hands the record's three sizes and its cells to World::create as they stand.
std::optional<World> openWorld(const MapRecord& map) { return World::create(map.sx, map.sy, map.sz, map.blocks); }

std::uint32_t cellDigest(const BlockArray& cells) { return fnv1aBytes(cells.data(), cells.size()); }

}  // namespace cf
