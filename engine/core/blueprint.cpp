/*
 * Turns scene and template JSON into a checked tree of parts, and that tree into live nodes.
 * BlueprintReader reads the nodes, expands templates in place and applies their overrides, then
 * link() records where each part's references start and check_fields() tests the values. Problems
 * are thrown as LoadError inside the reader and come out of read() as an error string.
 * Blueprint::build() later creates the nodes first and sets their fields afterwards, so references
 * can point anywhere in the tree. Reading and building both find reference targets with walk(),
 * which keeps their answers in step.
 */
#include "engine/core/blueprint.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/asset_paths.h"
#include "engine/core/component.h"
#include "engine/core/json_limits.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"

namespace engine {

using nlohmann::json;

namespace {

// Counts template files inside template files, not nodes; this is what stops a template that
// contains itself.
constexpr int max_template_depth = 16;
// What one load may build, templates expanded: a few small templates that each place many
// copies of the next would otherwise ask for millions of nodes. The gameplay scene makes
// about 1,000 nodes and the busiest level file 3,400.
constexpr std::size_t max_nodes_per_load = 200'000;
// Nodes inside nodes, across templates; ours go about 20 deep.
constexpr int max_node_depth = 128;

/// Thrown inside the reader only, for the first problem; never leaves this file.
struct LoadError {
    std::string message;
};

// An empty `where` stands for the top of the file and prints as "/": "a.json: node /: ...".
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& message) {
    std::string at = where.empty() ? "/" : where;
    throw LoadError{file + ": node " + at + ": " + message};
}

// An empty optional means the file could not be opened; an empty file gives an empty string
// instead.
std::optional<std::string> read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns a failed parse into a LoadError, so the reader's code handles only documents that parsed.
json parse_file_json(const std::string& text, const std::string& label) {
    std::string error;
    std::optional<json> doc = parse_json(text, label, error);
    if (!doc) throw LoadError{error};
    return std::move(*doc);
}

// Splits "/A/B#Type" into its node path and type name.
void split_reference(const std::string& ref, std::string& path, std::string& type) {
    // Without a '#' the whole text is the path and the type is empty. "#Type" gives an empty path,
    // which walk() takes as the starting node itself.
    auto hash = ref.find('#');
    path = ref.substr(0, hash);
    type = hash == std::string::npos ? "" : ref.substr(hash + 1);
}

// Follows child names down from `at`. Empty parts are skipped, so "/A//B/" equals "A/B", and "" or
// "/" returns `at`. The first child with a matching name wins when siblings share one. Returns
// null when a step has no match or `at` is null.
const Blueprint::NodePart* walk(const Blueprint::NodePart* at, const std::string& path) {
    std::size_t pos = 0;
    while (at && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty()) continue;
        const Blueprint::NodePart* next = nullptr;
        for (const auto& c : at->children) {
            if (c.name == part) {
                next = &c;
                break;
            }
        }
        at = next;
    }
    return at;
}

// The first component that is of `type` or derived from it, so a reference may name a base type.
const Blueprint::ComponentPart* component_of(const Blueprint::NodePart& node, const TypeInfo& type) {
    for (const auto& c : node.components) {
        if (c.type->is_a(type)) return &c;
    }
    return nullptr;
}

// Resolves references against the blueprint while it is checked.
class PartChecker : public FieldChecker {
public:
    PartChecker(const Blueprint::NodePart* root, std::string context)
        : m_root(root), m_context(std::move(context)) {}

    void error(std::string message) override {
        // Keeps the first problem only; later ones are dropped.
        if (m_error.empty()) m_error = m_context + ": " + message;
    }
    bool check_node(const std::string& ref) override { return resolve(ref, "a node path") != nullptr; }
    // The type after '#' wins over `wanted` but must be a kind of it; with no '#', `wanted` itself
    // is looked for. `found` receives the component's actual type, which may be derived from the
    // one asked for.
    bool check_component(const std::string& ref, const TypeInfo* wanted, const TypeInfo** found) override {
        std::string path, type_name;
        split_reference(ref, path, type_name);
        const Blueprint::NodePart* node = resolve(path, "a component path");
        if (!node) return false;
        const TypeInfo* type = wanted;
        if (!type_name.empty()) {
            type = TypeRegistry::find(type_name);
            // The comma records the error and then makes the return value false.
            if (!type) return error("\"" + ref + "\" names an unknown component type \"" + type_name + "\""), false;
            if (wanted && !type->is_a(*wanted))
                return error("\"" + ref + "\" is a " + type_name + ", not a " + wanted->name()), false;
        }
        if (!type) return error("\"" + ref + "\" needs a #Type"), false;
        const Blueprint::ComponentPart* c = component_of(*node, *type);
        if (!c) return error("\"" + ref + "\" has no " + type->name() + " component"), false;
        if (found) *found = c->type;
        return true;
    }
    const std::string& first_error() const { return m_error; }

private:
    const Blueprint::NodePart* resolve(const std::string& path, const char* what) {
        if (path.empty() || path.front() != '/') {
            error("expected " + std::string(what) + " starting with '/', found \"" + path + "\"");
            return nullptr;
        }
        const Blueprint::NodePart* target = walk(m_root, path);
        // build() makes no node for the root of a scene, which only holds the top nodes. A path of
        // nothing but slashes is therefore refused when the file's root has no name.
        if (!target || (target->starts_file && target->name.empty() && path.find_first_not_of('/') == std::string::npos)) {
            error("reference \"" + path + "\" names no node");
            return nullptr;
        }
        return target;
    }

    const Blueprint::NodePart* m_root;
    std::string m_context;
    std::string m_error;
};

} // namespace

// ---- Reading --------------------------------------------------------------------------

class BlueprintReader {
public:
    // The order matters: the tree must be complete before link() stores pointers into it, and
    // check_fields() needs those pointers to resolve references. On failure the half-built
    // blueprint is dropped and `error` holds the first problem.
    std::optional<Blueprint> read(const std::string& text, const std::string& label, bool scene,
                                  std::string& error) {
        try {
            json doc = parse_file_json(text, label);
            Blueprint bp;
            bp.m_is_scene = scene;
            // The root lives on the heap, so the pointers that link() stores stay valid when the
            // blueprint is moved out to the caller.
            bp.m_root = std::make_unique<Blueprint::NodePart>();
            if (scene) {
                read_scene(doc, label, bp);
            } else {
                *bp.m_root = read_node(doc, label, "", 0, true);
            }
            // link() takes the last entry of its list of file roots, so the top part must be
            // marked as one or the list would be empty.
            bp.m_root->starts_file = true;
            std::vector<const Blueprint::NodePart*> roots;
            link(*bp.m_root, roots);
            check_fields(*bp.m_root);
            return bp;
        } catch (const LoadError& e) {
            error = e.message;
            return std::nullopt;
        }
    }

private:
    // Keys are checked against a fixed list first, so a misspelt key is an error and not silently
    // ignored.
    void read_scene(const json& doc, const std::string& file, Blueprint& bp) {
        if (!doc.is_object()) throw LoadError{file + ": a scene file holds an object with \"nodes\""};
        for (auto& [key, value] : doc.items()) {
            if (key != "name" && key != "nodes" && key != "environment" && key != "generated_by")
                throw LoadError{file + ": unknown key \"" + key +
                                "\" (a scene has name, nodes, environment, generated_by)"};
        }
        if (doc.contains("generated_by")) {
            if (!doc["generated_by"].is_string())
                throw LoadError{file + ": \"generated_by\": expected the name of the tool that wrote the file"};
            bp.m_root->generated_by = doc["generated_by"].get<std::string>();
        }
        if (!doc.contains("nodes") || !doc["nodes"].is_array())
            throw LoadError{file + ": \"nodes\" must be a list of nodes"};
        if (doc.contains("environment")) {
            if (!doc["environment"].is_object()) throw LoadError{file + ": \"environment\" must be an object"};
            bp.m_environment = doc["environment"];
        }
        bp.m_root->file = file;
        // The empty parent path makes top nodes read as "/Name" in messages, which matches how
        // references to them are written.
        for (const json& n : doc["nodes"]) bp.m_root->children.push_back(read_node(n, file, "", 0));
    }

    static glm::vec3 read_vec3(const json& v, const std::string& file, const std::string& where, const char* key) {
        bool ok = v.is_array() && v.size() == 3;
        // Once `ok` is false the loop stops, so a value that is not a list of three is never
        // indexed.
        for (std::size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number();
        if (!ok) fail(file, where, std::string("\"") + key + "\": expected a list of 3 numbers");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    // The node keys shared by plain nodes, instances and overrides.
    static bool read_node_key(Blueprint::NodePart& part, const std::string& key, const json& value,
                              const std::string& file, const std::string& where) {
        // Writes into `part` directly, so a key overwrites what a template gave it. Returns false
        // for a key it does not know and leaves it to the caller to accept or refuse; a known key
        // with a bad value throws.
        if (key == "name") {
            if (!value.is_string()) fail(file, where, "\"name\": expected a string");
            part.name = value.get<std::string>();
            // Both characters are separators in references such as "/A/B#Type", so a name holding
            // one could not be referred to.
            if (part.name.find('/') != std::string::npos || part.name.find('#') != std::string::npos)
                fail(file, where, "\"name\": a node name may not hold '/' or '#'");
        } else if (key == "tag") {
            if (!value.is_string()) fail(file, where, "\"tag\": expected a string");
            part.tag = value.get<std::string>();
        } else if (key == "active") {
            if (!value.is_boolean()) fail(file, where, "\"active\": expected a bool");
            part.active = value.get<bool>();
        } else if (key == "position") {
            part.position = read_vec3(value, file, where, "position");
        } else if (key == "rotation") {
            part.rotation = euler_degrees(read_vec3(value, file, where, "rotation"));
        } else if (key == "scale") {
            part.scale = read_vec3(value, file, where, "scale");
        } else {
            return false;
        }
        return true;
    }

    static std::string read_generated_by(const json& value, const std::string& file, const std::string& where) {
        if (!value.is_string()) fail(file, where, "\"generated_by\": expected the name of the tool that wrote the file");
        return value.get<std::string>();
    }

    // `file_root`: the node is a template file's own root, where the file may name its tool.
    Blueprint::NodePart read_node(const json& n, const std::string& file, const std::string& parent_where,
                                  int depth, bool file_root = false) {
        if (!n.is_object()) fail(file, parent_where, "a node must be an object, found " + detail::describe_json(n));
        // Counted over the whole load, since one reader handles the file and its templates. An
        // instance adds two: one for itself and one for its template's root.
        if (++m_nodes > max_nodes_per_load)
            fail(file, short_path(parent_where), "the load would make more than " +
                                                     std::to_string(max_nodes_per_load) +
                                                     " nodes (templates placing many copies of each other?)");
        // Drops the level again on return and on a throw alike. Unlike `depth`, which grows only
        // on entering a template, this level grows with each nested node, and an instance takes
        // two levels.
        struct Nesting {
            int& level;
            explicit Nesting(int& l) : level(++l) {}
            ~Nesting() { --level; }
        } nesting(m_nesting);
        if (m_nesting > max_node_depth)
            fail(file, short_path(parent_where),
                 "nodes nest more than " + std::to_string(max_node_depth) + " deep");
        // Errors name the node by the name it would get: its own, else its template's.
        bool named = n.contains("name") && n["name"].is_string();
        bool is_instance = n.contains("template");
        std::string name = named ? n["name"].get<std::string>() : "Node";
        if (!named && is_instance && n["template"].is_string()) name = n["template"].get<std::string>();
        std::string where = parent_where + "/" + name;

        Blueprint::NodePart part;
        if (is_instance) {
            // The template's content comes first, so the keys read below replace its values, while
            // components and children listed here are added after the template's own.
            part = instance(n, file, parent_where, where, depth);
        } else {
            part.name = "Node";
        }
        // The instance's root takes the file and path of the place that uses it; nodes deeper in
        // the template keep the template's file and paths.
        part.file = file;
        part.where = where;

        for (auto& [key, value] : n.items()) {
            // "template" and "overrides" were already dealt with by instance(), so they are passed
            // over here.
            if (read_node_key(part, key, value, file, where) || key == "template" || key == "overrides") continue;
            if (key == "components") {
                if (!value.is_array()) fail(file, where, "\"components\": expected a list");
                for (std::size_t i = 0; i < value.size(); ++i)
                    part.components.push_back(read_component(value[i], file, where, i));
            } else if (key == "children") {
                if (!value.is_array()) fail(file, where, "\"children\": expected a list");
                // `depth` is handed on unchanged because children belong to the same file.
                for (const json& c : value) part.children.push_back(read_node(c, file, where, depth));
            } else if (key == "generated_by" && file_root) {
                part.generated_by = read_generated_by(value, file, where);
            } else {
                fail(file, where, "unknown key \"" + key + "\"");
            }
        }
        if (n.contains("overrides") && !n.contains("template"))
            fail(file, where, "\"overrides\" only goes with \"template\"");
        return part;
    }

    // Checks that the type and the field names exist but only stores the values. Their content
    // waits for check_fields(), because a reference may name a node that has not been read yet.
    Blueprint::ComponentPart read_component(const json& c, const std::string& file, const std::string& where,
                                            std::size_t index) {
        std::string at = "components[" + std::to_string(index) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(file, where, at + ": a component is an object with a \"type\"");
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::find(type_name);
        if (!type) fail(file, where, at + ": unknown component type \"" + type_name + "\"");
        Blueprint::ComponentPart part;
        part.type = type;
        part.fields = json::object();
        for (auto& [key, value] : c.items()) {
            if (key == "type") continue;
            // Kept apart from the fields, since build() sets it through set_enabled() and not
            // through a FieldInfo.
            if (key == "enabled") {
                if (!value.is_boolean()) fail(file, where, at + " " + type_name + ": \"enabled\": expected a bool");
                part.enabled = value.get<bool>();
                continue;
            }
            if (!type->field(key)) fail(file, where, at + " " + type_name + ": unknown field \"" + key + "\"");
            part.fields[key] = value;
        }
        return part;
    }

    // `where` becomes the instance's path once its template's root name is known.
    Blueprint::NodePart instance(const json& n, const std::string& file, const std::string& parent_where,
                                 std::string& where, int depth) {
        if (!n["template"].is_string()) fail(file, where, "\"template\": expected a template name");
        std::string name = n["template"].get<std::string>();
        // The name is checked before a file is opened for it.
        const AssetFile found = asset_file(AssetKind::Template, name);
        if (!found) fail(file, where, "\"template\": \"" + name + "\" " + found.problem());
        // Tested before the template is read, so the recursion ends: from a scene at depth 0,
        // sixteen templates inside one another are read and a seventeenth is refused.
        if (depth >= max_template_depth)
            fail(file, where, "templates nest more than " + std::to_string(max_template_depth) +
                                  " deep (does \"" + name + "\" contain itself?)");

        // The reference stays valid while nested templates are added to the cache, because
        // inserting into a std::map does not move its elements.
        const json& doc = template_json(name, found.path, file, where);
        std::string template_file = found.path.string();
        // Paths start afresh at the template's root, since references inside it are written from
        // there.
        Blueprint::NodePart part = read_node(doc, template_file, "", depth + 1, true);
        part.starts_file = true;
        // `where` is the caller's own string, so later messages for this node use the name it
        // really gets.
        if (!n.contains("name") || !n["name"].is_string()) where = parent_where + "/" + part.name;

        if (n.contains("overrides")) {
            const json& overrides = n["overrides"];
            if (!overrides.is_object()) fail(file, where, "\"overrides\": expected an object");
            // Nested instances were read, with their overrides, in the call above, so the
            // outermost file is applied last and wins.
            for (auto& [key, value] : overrides.items()) apply_override(part, key, value, file, where, depth);
        }
        return part;
    }

    const json& template_json(const std::string& name, const std::filesystem::path& path, const std::string& file,
                              const std::string& where) {
        // Each template is read and parsed once per reader, however many instances use it; its
        // nodes are still built anew from the JSON for each one.
        auto it = m_templates.find(name);
        if (it != m_templates.end()) return it->second;
        std::optional<std::string> text = read_text(path);
        if (!text) fail(file, where, "\"template\": no template \"" + name + "\" (" + path.string() + ")");
        return m_templates.emplace(name, parse_file_json(*text, path.string())).first->second;
    }

    static void apply_override(Blueprint::NodePart& root, const std::string& key, const json& value,
                               const std::string& file, const std::string& where, int level) {
        std::string path, type_name;
        split_reference(key, path, type_name);
        std::string at = "overrides \"" + key + "\"";
        // walk() hands back a const pointer, but the part it finds belongs to `root`, which is not
        // const here. An empty path targets the instance's root.
        auto* target = const_cast<Blueprint::NodePart*>(walk(&root, path));
        if (!target) fail(file, where, at + ": the template has no node \"" + path + "\"");
        if (!value.is_object()) fail(file, where, at + ": expected an object");
        // Without a '#Type' the override sets the node's own keys. A changed name counts at once:
        // override keys applied after it must use the new one.
        if (type_name.empty()) {
            for (auto& [k, v] : value.items()) {
                if (!read_node_key(*target, k, v, file, where + ": " + at))
                    fail(file, where, at + ": unknown key \"" + k + "\"");
            }
            return;
        }
        const TypeInfo* type = TypeRegistry::find(type_name);
        if (!type) fail(file, where, at + ": unknown component type \"" + type_name + "\"");
        Blueprint::ComponentPart* c = nullptr;
        // The override may name a base type, but its field names are looked up in the component's
        // actual type.
        for (auto& candidate : target->components) {
            if (candidate.type->is_a(*type)) {
                c = &candidate;
                break;
            }
        }
        if (!c) fail(file, where, at + ": that node has no " + type_name + " component");
        for (auto& [k, v] : value.items()) {
            if (k == "enabled") {
                if (!v.is_boolean()) fail(file, where, at + ": \"enabled\": expected a bool");
                c->enabled = v.get<bool>();
            } else if (!c->type->field(k)) {
                fail(file, where, at + ": unknown field \"" + k + "\" of " + c->type->name());
            } else {
                // The value replaces the template's as a whole; lists and objects are not merged.
                // The file and level are kept because references in the value are written from the
                // overriding file, not from the template; link() fills in the null root.
                c->fields[k] = v;
                c->overrides[k] = {file + ": node " + where + ": " + at, level, nullptr};
            }
        }
    }

    // Points every node, and every overridden field, at the root of the file its
    // references are written against. `roots` holds the file roots by nesting level.
    static void link(Blueprint::NodePart& part, std::vector<const Blueprint::NodePart*>& roots) {
        // Pushed before the next line reads the list, so the root of a file resolves its
        // references from itself.
        if (part.starts_file) roots.push_back(&part);
        part.reference_root = roots.back();
        for (auto& c : part.components) {
            // An override written in the scene has level 0 and starts from the scene's root; one
            // written in a template that the scene places has level 1 and starts from that
            // template's root. The minimum keeps the index inside the list.
            for (auto& [name, o] : c.overrides)
                o.root = roots[std::min<std::size_t>(static_cast<std::size_t>(o.level), roots.size() - 1)];
        }
        for (auto& c : part.children) link(c, roots);
        // Siblings that follow belong to the enclosing file again.
        if (part.starts_file) roots.pop_back();
    }

    // Runs on the finished tree, overrides included, so a template's value that was overridden is
    // no longer checked. An overridden value is reported at the override that set it, other values
    // at their component.
    static void check_fields(const Blueprint::NodePart& part) {
        for (std::size_t i = 0; i < part.components.size(); ++i) {
            const auto& c = part.components[i];
            for (auto& [key, value] : c.fields.items()) {
                const FieldInfo* field = c.type->field(key);
                auto o = c.overrides.find(key);
                bool overridden = o != c.overrides.end();
                std::string node_path = part.where.empty() ? "/" : part.where;
                std::string at = overridden ? o->second.origin
                                            : part.file + ": node " + node_path + ": components[" +
                                                  std::to_string(i) + "] " + c.type->name();
                PartChecker checker(overridden ? o->second.root : part.reference_root,
                                    at + ": field \"" + key + "\"");
                // `field` is not null: read_component() and apply_override() let in only keys the
                // component's type knows.
                field->check(value, checker);
                if (!checker.first_error().empty()) throw LoadError{checker.first_error()};
            }
        }
        for (const auto& child : part.children) check_fields(child);
    }

    // Parsed template files by name. The references handed out by template_json() point into this
    // map, so entries are not erased during a load.
    std::map<std::string, json> m_templates;
    // Running totals for the two limits in read_node(). They start from zero for each load because
    // the parse functions make a new reader each time.
    std::size_t m_nodes = 0;
    int m_nesting = 0;
};

// ---- Building -------------------------------------------------------------------------

namespace {

// Finds nodes for references by walking the blueprint and translating the part it reaches into the
// node made from it. The live tree is not searched, so the result matches what PartChecker
// accepted.
class PartResolver : public FieldResolver {
public:
    // Holds the map by reference, so the map must outlive the resolver; build() keeps both as
    // locals.
    PartResolver(const std::map<const Blueprint::NodePart*, Node*>& nodes) : m_nodes(nodes) {}

    /// The node whose fields are set next, and the root their references start from.
    void set_current(const Blueprint::NodePart* root, Node* self) {
        m_root = root;
        m_self = self;
    }
    Node* node(const std::string& path) override {
        // A path that leads nowhere gives a null key, which is not in the map, and so does a
        // scene's root lead to null, having no node of its own.
        auto it = m_nodes.find(walk(m_root, path));
        return it == m_nodes.end() ? nullptr : it->second;
    }
    Component* component(const std::string& ref, const TypeInfo* wanted) override {
        std::string path, type_name;
        split_reference(ref, path, type_name);
        Node* n = node(path);
        const TypeInfo* type = type_name.empty() ? wanted : TypeRegistry::find(type_name);
        if (!n || !type) return nullptr;
        // Takes the first match in order, just as component_of() does during checking.
        for (const auto& c : n->components()) {
            if (c->type().is_a(*type)) return c.get();
        }
        return nullptr;
    }
    Node* self() override { return m_self; }

private:
    const std::map<const Blueprint::NodePart*, Node*>& m_nodes;
    const Blueprint::NodePart* m_root = nullptr;
    Node* m_self = nullptr;
};

// Creates nodes and components without setting fields. `made` is keyed by the address of each
// part, so it is valid only for this blueprint while its tree stays unchanged.
std::unique_ptr<Node> make_nodes(const Blueprint::NodePart& part, std::map<const Blueprint::NodePart*, Node*>& made) {
    auto node = std::make_unique<Node>(part.name);
    node->set_tag(part.tag);
    node->set_active(part.active);
    node->set_local_position(part.position);
    node->set_local_rotation(part.rotation);
    node->set_local_scale(part.scale);
    for (const auto& c : part.components) {
        // Added in the blueprint's order, because apply_fields() pairs components with their parts
        // by index.
        Component* component = node->add_component(c.type->create());
        component->set_enabled(c.enabled);
    }
    made[&part] = node.get();
    for (const auto& child : part.children) node->add_child(make_nodes(child, made));
    return node;
}

// Needs `made` to hold the whole tree already: at() throws for a part without a node, and a
// reference to a node not yet made would resolve to null.
void apply_fields(const Blueprint::NodePart& part, const std::map<const Blueprint::NodePart*, Node*>& made,
                  PartResolver& resolver) {
    Node* node = made.at(&part);
    for (std::size_t i = 0; i < part.components.size(); ++i) {
        const auto& c = part.components[i];
        Component& component = *node->components()[i];
        for (auto& [key, value] : c.fields.items()) {
            auto o = c.overrides.find(key);
            // Set anew for each field, because two fields of one component can come from different
            // files and start their references at different roots.
            resolver.set_current(o != c.overrides.end() ? o->second.root : part.reference_root, node);
            c.type->field(key)->apply(component, value, resolver);
        }
    }
    for (const auto& child : part.children) apply_fields(child, made, resolver);
}

} // namespace

// Works in two passes, first all nodes and then all fields, so a field can refer to a node that
// comes later in the file. A scene returns one tree per top node, a template exactly one. The
// blueprint is not changed, so each call makes a fresh set.
std::vector<std::unique_ptr<Node>> Blueprint::build() const {
    std::map<const NodePart*, Node*> made;
    std::vector<std::unique_ptr<Node>> out;
    if (m_is_scene) {
        for (const auto& child : m_root->children) out.push_back(make_nodes(child, made));
    } else {
        out.push_back(make_nodes(*m_root, made));
    }
    // Created after the first pass and shared by all the trees, so one top node of a scene can
    // refer to another.
    PartResolver resolver(made);
    if (m_is_scene) {
        for (const auto& child : m_root->children) apply_fields(child, made, resolver);
    } else {
        apply_fields(*m_root, made, resolver);
    }
    return out;
}

// A new reader per call, so no cached templates or counts carry over from an earlier load.
std::optional<Blueprint> Blueprint::parse_scene(const std::string& text, const std::string& label, std::string& error) {
    return BlueprintReader().read(text, label, true, error);
}

std::optional<Blueprint> Blueprint::parse_template(const std::string& text, const std::string& label,
                                                   std::string& error) {
    return BlueprintReader().read(text, label, false, error);
}

// The path is used as given, without the name check that load_template() makes; it also becomes
// the label in messages.
std::optional<Blueprint> Blueprint::load_scene(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> text = read_text(file);
    if (!text) {
        error = file.string() + ": cannot read the scene file";
        return std::nullopt;
    }
    return parse_scene(*text, file.string(), error);
}

// Takes a name, not a path. The refusal is worded here for a name that is not plain, and by
// problem() for one that leads outside.
std::optional<Blueprint> Blueprint::load_template(const std::string& name, std::string& error) {
    const AssetFile found = asset_file(AssetKind::Template, name);
    if (!found) {
        error = "template \"" + name + "\": " +
                (found.refusal == AssetRefusal::NotPlain ? "not a plain template name (letters, digits and '_')"
                                                         : found.problem());
        return std::nullopt;
    }
    const std::filesystem::path& file = found.path;
    std::optional<std::string> text = read_text(file);
    if (!text) {
        error = file.string() + ": no template \"" + name + "\"";
        return std::nullopt;
    }
    return parse_template(*text, file.string(), error);
}

// Follows the rule for template names, so the limit of 128 characters applies as well.
bool Blueprint::is_plain_identifier(const std::string& name) { return is_asset_name(AssetKind::Template, name); }

} // namespace engine
