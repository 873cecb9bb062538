#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/meshes.h"
#include "engine/render/picture.h"

namespace engine {

/// The triangles of one part that share one picture, drawn together in one call.
struct ModelSection {
    MeshData mesh;   ///< vertex colours carry the material's colour and the baked occlusion
    int image = -1;  ///< index into Model::images, or -1 for none (the vertex colour alone)
};

/// A named piece of a model: one top-level node of the file with everything under it, in
/// that node's own frame (its own place in the file is left out, so a part sits at the node
/// that draws it). A vehicle's body, a wheel and a door are parts of one vehicle model.
struct ModelPart {
    std::string name;
    std::vector<ModelSection> sections;
    glm::vec3 min{0.0f}, max{0.0f}; ///< the bounds of its vertices
};

/// A glTF binary model read from assets/models/<name>.glb.
struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    std::vector<Picture> images; ///< decoded base-colour pictures
    /// The whole model as the file places it: every part where its node stands.
    ModelPart whole;

    /// The part of that name; the whole model for an empty name; nullptr when there is none.
    const ModelPart* part(std::string_view part_name) const;
};

/// Reads and caches the models. Each file is parsed once per run; a model that fails to load
/// is logged once and remembered as missing.
class Models {
public:
    /// The model `name` (a plain identifier), or nullptr with the reason logged.
    static const Model* get(const std::string& name);
    /// Parses one .glb file; false with `error` saying what is wrong and where.
    static bool load_file(const std::string& path, Model& out, std::string& error);
    /// The names of the models committed under assets/models, sorted.
    static std::vector<std::string> available();
    /// Forgets every cached model (tests that swap the assets folder).
    static void clear();
};

/// Splits "Model/Part" into its two names; a name without '/' is the whole model.
struct ModelRef {
    std::string model;
    std::string part;
};
ModelRef split_model_ref(std::string_view mesh);

} // namespace engine
