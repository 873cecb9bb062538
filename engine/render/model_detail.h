#pragma once

#include <optional>

#include "engine/render/model.h"

namespace engine {

/// How far a made far copy may stray from the part, as a share of the part's size: at the
/// size on the screen where the far copy takes over (a radius of 40 pixels), one percent of
/// the part's size is under a pixel.
inline constexpr float far_copy_error = 0.01f;
/// ... and a coarser copy made from the far one, which takes over at a radius of 12 pixels.
inline constexpr float distant_copy_error = 0.04f;

/// A copy of `part` with fewer triangles, for a part the model brings no "_far" copy of:
/// each section without a picture is simplified within `relative_error` of the part's size
/// (a section with a picture is kept as it is, its texture seams would tear). Corners keep
/// the normal and colour of the original face that best matches their new face, so flat
/// faces stay flat and keep their colours. None when that saves too little to pay for a
/// second mesh (small parts, or shapes already as plain as they can be).
std::optional<ModelPart> make_far_copy(const ModelPart& part, float relative_error = far_copy_error);

/// Orders a mesh's triangles and vertices the way the vertex cache and fetch like, dropping
/// vertices no triangle uses.
void order_for_drawing(MeshData& mesh);

} // namespace engine
