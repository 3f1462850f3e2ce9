// How many block surfaces the rays through a view cross. A software rasterizer pays for every
// fragment of every face turned to the eye, whether or not the depth test then hides it, so this
// is, per pixel, the fragments a frame of the world costs there: the floor of what culling whole
// faces can save is the share of rays that meet anything at all.
#pragma once

#include "render/scene.hpp"
#include "world/world.hpp"

namespace cf {

struct SurfaceDepth {
  double surfacesPerPixel = 0;  // faces crossed from the front before the far plane, on average
  double coveredShare = 0;      // share of pixels whose ray crosses at least one
};

// Casts one ray through the centre of each cell of a columns × rows grid over the view. A face
// is crossed where the ray enters a cell that hides its neighbours' faces (the mesher's rule)
// from one that does not; outside the map is open. A ray that starts inside such a cell counts
// only the faces it enters after leaving it.
SurfaceDepth measureSurfaceDepth(const World& world, const ViewCamera& camera, float aspect, int columns, int rows);

}  // namespace cf
