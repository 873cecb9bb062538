#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// How a surface material lays its picture on a part.
enum class SurfaceMapping {
    /// By the world's metres, so neighbouring pieces of road or pavement join without a seam:
    /// tops by x and z, sides by their own horizontal axis and height.
    World = 1,
    /// A building's skin on a box: storeys of windows up the sides, evenly spaced across each
    /// face in the box's own metres, a shop front at street level and a roof on top.
    Facade = 2,
    /// A soft dark patch fading out from the middle of a plane or quad: the contact shadow
    /// under a vehicle or a person where no shadow map is drawn (it is left out when one is).
    ContactShadow = 3,
    /// Open water: the part's own colour under a surface that ripples with time, glinting
    /// in the sun and taking the sky's colour at a low angle. No picture.
    Water = 6,
};

/// A named surface a MeshRenderer may ask for ("asphalt", "pavement", "facade_brick"...):
/// layers of the renderer's surface texture array and how they are laid. The picture's alpha
/// says where the part's own colour tints it (1) and where the picture keeps its colours (0:
/// glass, frames, markings).
struct SurfaceMaterial {
    SurfaceMapping mapping = SurfaceMapping::World;
    int layer = 0;         ///< the picture (a facade: its upper storeys)
    float metres = 1.0f;   ///< World: metres one picture covers
    int ground_layer = -1; ///< Facade: the street-level storey, or -1 for the upper one again
    int roof_layer = -1;   ///< Facade: the top
};

/// The surface materials and their pictures, made in code (no files to ship or load).
class Surfaces {
public:
    /// Width and height of every layer, in texels.
    static constexpr int size = 256;
    /// The material of that name, or nothing.
    static std::optional<SurfaceMaterial> find(std::string_view name);
    /// Every material's name, for error messages.
    static const char* names();
    /// How many layers the pictures take.
    static int layer_count();
    /// The pixels of one layer, RGBA, size × size, row after row; the same every run.
    static std::vector<std::uint8_t> layer(int index);
    /// The cloud layer the sky samples.
    static int clouds_layer();
};

} // namespace engine
