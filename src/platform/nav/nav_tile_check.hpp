#pragma once
// Checks a navigation mesh tile's bytes (as Detour lays them out) before Detour is given them: Detour
// trusts every count and index in a tile, so a damaged or crafted navigation cache would otherwise make it
// read and write outside the data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pk {

// Nullopt when the `size` bytes at `data` are one complete single-tile mesh whose counts fit the size and
// whose indices (polygon vertices and neighbours, detail meshes and triangles, tree nodes, off-mesh
// connections) all stay inside their arrays, with coordinates of a sane size; else what is wrong.
std::optional<std::string> nav_tile_problem(const uint8_t* data, size_t size);

}  // namespace pk
