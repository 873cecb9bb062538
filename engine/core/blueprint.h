#pragma once

// Scene and template files, read and checked in full before anything is created.
//
// A file holds nodes:
//   { "name": "Pause", "active": false, "tag": "Untagged",
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Button", "on_click": [ ... ] } ],
//     "children": [ ... ] }
// A node may instead be an instance of a template:
//   { "template": "Bay", "name": "StationBay", "position": [0, 0, 40],
//     "overrides": { "Marker": { "active": false }, "Marker#Blinker": { "speed": 2 } },
//     "children": [ ... ] }
// Override keys are paths inside the template ("" is its root), with "#Type" to set
// fields of that node's component of the type. References are paths from the file's
// root: in a scene "/Canvas/Pause", in a template "/" is the template's own root node.
// A reference given in an override belongs to the file holding the instance, so it
// starts from that file's root.
// A file written by a tool names it at its top level: "generated_by": "tools/...py" (kept,
// never acted on; edit the tool, not the file).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class Node;
class TypeInfo;

/// A checked description of a tree of nodes, ready to be built any number of times.
class Blueprint {
public:
    struct NodePart;
    /// A field value that a template instance's overrides put in: it belongs to the file
    /// holding the instance, for its references and its errors.
    struct Override {
        std::string origin;            ///< "file: node /Path: overrides \"Key\"", for errors
        int level = 0;                 ///< template nesting of that file (the scene's own is 0)
        const NodePart* root = nullptr; ///< that file's root, where its references start
    };
    struct ComponentPart {
        const TypeInfo* type = nullptr;
        nlohmann::json fields; ///< field name -> value, already checked
        bool enabled = true;
        std::map<std::string, Override> overrides; ///< by field name
    };
    struct NodePart {
        std::string name;
        std::string tag = "Untagged";
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::vector<ComponentPart> components;
        std::vector<NodePart> children;
        /// The root of the file whose references this node's fields use.
        const NodePart* reference_root = nullptr;
        bool starts_file = false; ///< the root of a scene file or of a template instance
        /// At a file's root: the tool that wrote the file ("generated_by"), empty for a
        /// file made by hand.
        std::string generated_by;
        std::string file;         ///< the file it came from, for errors
        std::string where;        ///< its path in that file, for errors
    };

    /// The file's root: for a scene, a nameless node whose children are the root nodes;
    /// for a template, the template's node.
    const NodePart& root() const { return *m_root; }
    const nlohmann::json& environment() const { return m_environment; }
    /// The tool that wrote the file, from its "generated_by" field; empty when made by hand.
    const std::string& generated_by() const { return m_root->generated_by; }

    /// Builds the nodes, detached from any scene. For a scene blueprint these are the root
    /// nodes; for a template, one node.
    std::vector<std::unique_ptr<Node>> build() const;

    /// Reads and checks a scene file. On a problem, returns nothing and sets `error` to
    /// one line naming the file, the node path and the field.
    static std::optional<Blueprint> load_scene(const std::filesystem::path& file, std::string& error);
    /// Reads and checks a template by name (a plain identifier) from the templates folder.
    static std::optional<Blueprint> load_template(const std::string& name, std::string& error);
    /// The same from text already in memory (`label` names it in errors).
    static std::optional<Blueprint> parse_scene(const std::string& text, const std::string& label, std::string& error);
    static std::optional<Blueprint> parse_template(const std::string& text, const std::string& label,
                                                   std::string& error);

    /// True for names a template may have: a letter or '_', then letters, digits and '_'.
    static bool is_plain_identifier(const std::string& name);

private:
    friend class BlueprintReader;
    std::unique_ptr<NodePart> m_root;
    nlohmann::json m_environment;
    bool m_is_scene = true;
};

} // namespace engine
