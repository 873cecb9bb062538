/*
 * Feeds scene and template JSON to the loader and checks both what it refuses and what it builds.
 * A table of faulty texts, most of them wrapped by one helper around a good node, goes through a
 * real file on disk, and each must give a single captured error while the scene, the journal and
 * the live object count stay put. The same wrapper around a correct door must then load and
 * resolve its references. The remaining tests parse text straight into blueprints or ask for
 * templates by name. Loops that count log entries clear the capture before each case.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace {

using engine::Node;
using engine::Ref;

/// A component with one field of each kind a scene file can get wrong.
class Wired : public engine::Component {
    BUSWAY_COMPONENT(Wired)
public:
    int count = 0;
    Ref<Node> target;
    Ref<Wired> peer;
    // In JSON this is an object: "target" holds a node path, '#' and a component type, and "call"
    // names an operation registered on that type.
    engine::OpCall on_arrive;
    void Arrive() {}
};

// These strings are the keys and the operation name that the JSON texts and the expected errors
// spell out, so renaming one here means changing the table below as well.
BUSWAY_REGISTER(Wired) {
    type.field("count", &Wired::count)
        .field("target", &Wired::target)
        .field("peer", &Wired::peer)
        .field("on_arrive", &Wired::on_arrive)
        .op("Arrive", &Wired::Arrive);
}

// A good node first, so a loader that creates as it reads would leave it behind.
std::string scene_with_door(const std::string& door) {
    // The door text is spliced in as it stands, so it must be one complete JSON node object. It
    // becomes the only child of Bus, which is why the expected errors speak of /Bus/Door.
    return R"({"nodes": [
        {"name": "Good", "components": [{"type": "Recorder"}, {"type": "Wired"}]},
        {"name": "Bus", "children": [)" +
           door + "]}]}";
}

struct BadFileCase {
    const char* name;
    std::string text;
    /// The error after "<file>: "; a trailing '*' matches any rest of the line.
    const char* error;
};

// Each row may hold only one fault, because the test accepts exactly one log line. Some rows
// differ only in how far a reference gets: "/Bus/Window" finds no node, while "/Bus" finds a node
// that has no Wired on it. The "generated_by" rows show that the key belongs to the top level of a
// file and must be text there.
const BadFileCase k_bad_files[] = {
    {"unknown type", scene_with_door(R"({"name": "Door", "components": [{"type": "Nope"}]})"),
     R"(node /Bus/Door: components[0]: unknown component type "Nope")"},
    {"unknown field", scene_with_door(R"({"name": "Door", "components": [{"type": "Wired", "colour": 1}]})"),
     R"(node /Bus/Door: components[0] Wired: unknown field "colour")"},
    {"unknown node key", scene_with_door(R"({"name": "Door", "colour": 1})"),
     R"(node /Bus/Door: unknown key "colour")"},
    {"wrong kind of field",
     scene_with_door(R"({"name": "Door", "components": [{"type": "Wired", "count": "3"}]})"),
     R"(node /Bus/Door: components[0] Wired: field "count": expected an int, found "3")"},
    {"wrong kind of node key", scene_with_door(R"({"name": "Door", "position": [1, 2]})"),
     R"(node /Bus/Door: "position": expected a list of 3 numbers)"},
    {"dangling node reference",
     scene_with_door(R"({"name": "Door", "components": [{"type": "Wired", "target": "/Bus/Window"}]})"),
     R"(node /Bus/Door: components[0] Wired: field "target": reference "/Bus/Window" names no node)"},
    {"relative node reference",
     scene_with_door(R"({"name": "Door", "components": [{"type": "Wired", "target": "Good"}]})"),
     R"(node /Bus/Door: components[0] Wired: field "target": expected a node path starting with '/', found "Good")"},
    {"reference to a component the node lacks",
     scene_with_door(R"({"name": "Door", "components": [{"type": "Wired", "peer": "/Bus"}]})"),
     R"(node /Bus/Door: components[0] Wired: field "peer": "/Bus" has no Wired component)"},
    {"call of an unknown operation",
     scene_with_door(
         R"({"name": "Door", "components": [{"type": "Wired", "on_arrive": {"target": "/Good#Wired", "call": "Honk"}}]})"),
     R"(node /Bus/Door: components[0] Wired: field "on_arrive": Wired has no operation "Honk")"},
    {"template name leaving the folder", scene_with_door(R"({"name": "Door", "template": "../garage"})"),
     R"(node /Bus/Door: "template": "../garage" is not a plain template name)"},
    {"template name with a folder", scene_with_door(R"({"name": "Door", "template": "depot/bay"})"),
     R"(node /Bus/Door: "template": "depot/bay" is not a plain template name)"},
    {"template that does not exist", scene_with_door(R"({"name": "Door", "template": "Nowhere"})"),
     R"(node /Bus/Door: "template": no template "Nowhere" *)"},
    {"tool's name on a node inside the file", scene_with_door(R"({"name": "Door", "generated_by": "tools/x.py"})"),
     R"(node /Bus/Door: unknown key "generated_by")"},
    {"tool's name that is not text", R"({"generated_by": 3, "nodes": []})",
     R"("generated_by": expected the name of the tool that wrote the file)"},
    {"malformed JSON", R"({"nodes": [{"name": "Bus",}]})", "not valid JSON: *"},
    {"not a scene", R"([{"name": "Bus"}])", R"(a scene file holds an object with "nodes")"},
};

class SceneFile : public test::EngineTest {
protected:
    // The journal is static and would otherwise carry entries from one test into the next.
    // "Existing" is the witness node: a refused load must leave it as the only root, and a
    // successful one must remove it.
    void SetUp() override {
        EngineTest::SetUp();
        test::Recorder::journal().clear();
        scene().create("Existing");
    }
    std::filesystem::path write(const std::string& text) {
        std::filesystem::path file = m_dir / "level.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the path. Opening it also truncates, so each case replaces the
        // text of the one before under the same name.
        std::ofstream(file) << text;
        return file;
    }
    test::TempDir m_dir;
};

TEST_F(SceneFile, EachProblemIsOneLineNamingFileNodeAndFieldAndNothingIsCreated) {
    for (const BadFileCase& c : k_bad_files) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = write(c.text);
        engine::Log::clear_capture();
        // Taken right before the load, so the later comparison covers nothing but what the load
        // itself did.
        std::uint32_t objects = engine::Object::live_count();

        EXPECT_FALSE(engine().scenes().load_file_now(file));

        const auto& log = engine::Log::captured();
        // Fatal because log[0] is read next; a wrong count ends the whole test, and the cases
        // after it do not run.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, engine::LogLevel::Error);
        std::string expected = file.string() + ": " + c.error;
        // With "not valid JSON: *" the star is dropped and only the part up to and including "not
        // valid JSON: " is compared. A shorter log text makes substr return less, so the check
        // fails instead of throwing.
        if (expected.back() == '*') {
            expected.pop_back();
            EXPECT_EQ(log[0].text.substr(0, expected.size()), expected) << log[0].text;
        } else {
            EXPECT_EQ(log[0].text, expected);
        }
        EXPECT_EQ(engine::Object::live_count(), objects) << "no node or component was made";
        // The object count alone would miss a node that was made and destroyed again. Good carries
        // a Recorder, so waking it would leave an entry here.
        EXPECT_TRUE(test::Recorder::journal().empty());
        ASSERT_EQ(scene().root_count(), 1u) << "the scene is as it was";
        EXPECT_EQ(scene().root(0)->name(), "Existing");
    }
}

TEST_F(SceneFile, TheSameFileWithoutItsFaultLoadsAndResolvesReferences) {
    // The door points back to a node earlier in the file and, through on_arrive, to its own
    // component, so both kinds of reference must resolve within one load.
    std::filesystem::path file = write(scene_with_door(R"({"name": "Door", "components": [{"type": "Wired",
        "count": 3, "target": "/Good", "peer": "/Good#Wired",
        "on_arrive": {"target": "/Bus/Door#Wired", "call": "Arrive"}}]})"));
    // The streamed message is evaluated only when the load fails, so back() is not called on an
    // empty log after a success.
    ASSERT_TRUE(engine().scenes().load_file_now(file)) << engine::Log::captured().back().text;
    Node* door = scene().find_path("/Bus/Door");
    ASSERT_NE(door, nullptr);
    auto* wired = door->get_component<Wired>();
    EXPECT_EQ(wired->count, 3);
    EXPECT_EQ(wired->target.get(), scene().find_path("/Good"));
    EXPECT_EQ(wired->peer.get(), scene().find_path("/Good")->get_component<Wired>());
    EXPECT_EQ(wired->on_arrive.target.get(), wired);
    EXPECT_EQ(scene().find_node("Existing"), nullptr) << "a load replaces the nodes not kept";
}

// A generated file names its tool at its top level; the loader keeps the name and makes
// nothing of it, and a file without one is a hand-made file.
TEST_F(SceneFile, TheToolThatWroteAFileIsKept) {
    struct Case {
        const char* name;
        bool scene;
        const char* text;
        const char* tool;
    } cases[] = {
        {"scene", true, R"({"generated_by": "tools/scenes/x.py", "name": "x", "nodes": [{"name": "A"}]})",
         "tools/scenes/x.py"},
        {"template", false, R"({"generated_by": "tools/templates/y.py", "name": "Y", "children": [{"name": "A"}]})",
         "tools/templates/y.py"},
        {"hand-made scene", true, R"({"nodes": [{"name": "A"}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // In a scene text the nodes sit in "nodes" and the top-level "name" makes none. A template
        // text is itself the root node, so "Y" is built with A as its child, and both forms yield
        // one root.
        auto bp = c.scene ? engine::Blueprint::parse_scene(c.text, "x.json", error)
                          : engine::Blueprint::parse_template(c.text, "x.json", error);
        ASSERT_TRUE(bp) << error;
        EXPECT_EQ(bp->generated_by(), c.tool);
        auto nodes = bp->build();
        ASSERT_EQ(nodes.size(), 1u) << "the marker makes no node";
        EXPECT_EQ(nodes[0]->name(), c.scene ? "A" : "Y");
    }
}

TEST_F(SceneFile, TemplateNamesThatAreNotPlainAreRefused) {
    // "Bay.json" has no slash, but its dot is outside the permitted letters, digits and '_'.
    for (const char* name : {"../garage", "depot/bay", "..", "/etc/passwd", "Bay.json", ""}) {
        SCOPED_TRACE(name);
        engine::Log::clear_capture();
        std::uint32_t objects = engine::Object::live_count();
        EXPECT_EQ(engine::Templates::instantiate(name), nullptr);
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        // Asked for directly, a bad name is reported without the file and node prefix that the
        // same fault gets inside a scene file.
        EXPECT_EQ(engine::Log::captured()[0].text,
                  "template \"" + std::string(name) +
                      "\": not a plain template name (letters, digits and '_')");
        EXPECT_EQ(engine::Object::live_count(), objects);
        EXPECT_EQ(scene().root_count(), 1u);
    }
}

} // namespace
