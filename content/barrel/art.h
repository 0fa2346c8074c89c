// The barrel hit art made in code: the table's tiled boxes, the barrels, the jelly and the flat
// pictures.
#pragma once

#include <memory>

#include "platform/core/maths.h"
#include "platform/media/render_data.h"

namespace content::barrel {

/// The barrel body: 76 cm across and 80 cm long, at 10 units to the metre.
inline constexpr float kBarrelRadius = 3.8f;
inline constexpr float kBarrelLength = 8;

/// A white five-pointed star, 6 units across; tinted by its renderer.
std::shared_ptr<gp::Sprite> starSprite();

/// A box whose faces are split into n x n quads: a jelly then bends smoothly instead of shearing,
/// and the painter's sort of the drawing gets small triangles to order against their neighbours.
std::shared_ptr<gp::Mesh> tiledBox(gp::vec3 size, int n, bool withTop = true);

/// The radius of a barrel's staves at height y from its middle: they bulge a little.
float barrelRadiusAt(float y);

/// A barrel around y, its sides in eight bands: the hoops then sort cleanly against the staves
/// under them.
std::shared_ptr<gp::Mesh> barrelMesh(int segments);

std::shared_ptr<gp::Mesh> softBox(float size, int n);

/// A white frame with a dark middle: tinted by the level select, its number stays readable.
std::shared_ptr<gp::Sprite> frameSprite();

/// A gold cup with handles on a stand.
std::shared_ptr<gp::Sprite> cupSprite();

}  // namespace content::barrel
