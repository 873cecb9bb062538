/*
 * Checks how JSON templates become nodes, either directly through Templates or as instances in a
 * scene file, and how references and overrides in them are resolved. The rule behind most tests is
 * that a path starting with "/" belongs to the file that wrote it: the template's root inside a
 * template, the scene's root in a scene. The fixture writes the Bay template into scratch assets
 * before each test; tests add further files, load them, and follow the Lamp references to see
 * which copy they reach. Broken input is judged by the single log line it leaves and by the scene
 * staying as it was.
 */
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"
#include "support/scratch_assets.h"

namespace {

using engine::Node;
using engine::Ref;

/// A template part that points at another node and component of its own copy.
class Lamp : public engine::Component {
    BUSWAY_COMPONENT(Lamp)
public:
    // The tests rely on this default: an instance without an override must still read 1.
    float brightness = 1;
    Ref<Node> bulb;
    Ref<Lamp> twin;
};

BUSWAY_REGISTER(Lamp) {
    // These strings are the keys that templates and overrides use. A field that is not listed here
    // is refused as unknown, as "colour" is in the table of bad instances below.
    type.field("brightness", &Lamp::brightness).field("bulb", &Lamp::bulb).field("twin", &Lamp::twin);
}

// A bay: a root with a Lamp whose references point inside the template ("/" is its root).
const char* k_bay =
    R"({"name": "Bay", "components": [{"type": "Lamp", "bulb": "/Post/Bulb", "twin": "/Post#Lamp"}],
    "children": [{"name": "Post", "position": [0, 3, 0], "components": [{"type": "Lamp", "twin": "/#Lamp"}],
                  "children": [{"name": "Bulb", "components": [{"type": "Recorder"}]}]}]})";

class Template : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Created after the engine is up and, in TearDown, reset after the engine is down, so the
        // files outlive whatever loaded them. The optional is what allows this order within one
        // fixture object.
        m_assets.emplace();
        write("Bay", k_bay);
        // The journal and the flag are static and would otherwise carry over from an earlier test.
        test::Recorder::journal().clear();
        test::Recorder::record_frames = false;
    }
    void TearDown() override {
        EngineTest::TearDown();
        m_assets.reset();
    }
    void write(const std::string& name, const std::string& text) { m_assets->write_template(name, text); }

    std::optional<test::ScratchAssets> m_assets;
};

TEST_F(Template, EachCopyWakesAtOnceAndRefersToItsOwnParts) {
    Node* a = engine::Templates::instantiate("Bay");
    // Checked before the second copy is made, as that one adds entries of its own. Only Bulb has a
    // Recorder, and both entries are there by the time instantiate returns.
    EXPECT_EQ(test::Recorder::journal(), (std::vector<std::string>{"Bulb.wake", "Bulb.enable"}));
    Node* depot = scene().create("Depot");
    Node* b = engine::Templates::instantiate_at("Bay", {10, 0, 0}, engine::euler_degrees({0, 90, 0}), depot);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), depot);
    // Post stands 3 above the root and Bulb adds no offset. A turn of 90 degrees about the
    // vertical axis leaves heights alone, so the result is still 3.
    EXPECT_NEAR(b->find_path("Post/Bulb")->world_position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(b->world_position().x, 10.0f, 1e-5f);

    // Both copies come from the same text, so this shows that paths are resolved anew for each
    // one. If a resolved pointer were reused, the second copy would point into the first.
    for (Node* copy : {a, b}) {
        auto* lamp = copy->get_component<Lamp>();
        auto* post_lamp = copy->find_child("Post")->get_component<Lamp>();
        EXPECT_EQ(lamp->bulb.get(), copy->find_path("Post/Bulb")) << "not the bulb of another copy";
        EXPECT_EQ(lamp->twin.get(), post_lamp);
        EXPECT_EQ(post_lamp->twin.get(), lamp);
    }
}

TEST_F(Template, AnInstanceInASceneFileTakesItsOverrides) {
    // A reference written in an override is the scene file's: "/" is the scene's root.
    std::filesystem::path file = *m_assets / "yard.json";
    // An override key is a path from the instance's root, with "#" and a type to reach a
    // component; with no path before the "#" it means the root itself. North's twin names South,
    // which comes later in the list, so references can only be resolved once all the nodes exist.
    std::ofstream(file) << R"({"nodes": [
        {"template": "Bay", "name": "North", "position": [0, 0, 40],
         "overrides": {"": {"tag": "park1"}, "#Lamp": {"brightness": 0.5}, "Post/Bulb": {"active": false},
                       "Post#Lamp": {"twin": "/South#Lamp"}}},
        {"template": "Bay", "name": "South"},
        {"name": "Office", "components": [{"type": "Lamp", "bulb": "/North/Post/Bulb"}]}]})";
    ASSERT_TRUE(engine().scenes().load_file_now(file));
    Node* north = scene().find_path("/North");
    Node* south = scene().find_path("/South");
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(north->tag(), "park1");
    EXPECT_FLOAT_EQ(north->get_component<Lamp>()->brightness, 0.5f);
    EXPECT_FALSE(north->find_path("Post/Bulb")->active_self());
    // Only brightness was overridden on this Lamp, so its bulb keeps the template's reference and
    // points inside North.
    EXPECT_EQ(north->get_component<Lamp>()->bulb.get(), north->find_path("Post/Bulb"));
    EXPECT_EQ(north->find_child("Post")->get_component<Lamp>()->twin.get(), south->get_component<Lamp>());
    EXPECT_EQ(scene().find_path("/Office")->get_component<Lamp>()->bulb.get(), north->find_path("Post/Bulb"))
        << "a scene reaches into an instance by path";
    EXPECT_EQ(south->tag(), "Untagged") << "overrides belong to their instance";
    EXPECT_FLOAT_EQ(south->get_component<Lamp>()->brightness, 1.0f);
    EXPECT_EQ(south->get_component<Lamp>()->bulb.get(), south->find_path("Post/Bulb"));
}

TEST_F(Template, OverridesInsideATemplateReferToThatTemplate) {
    // Depot holds a Bay whose Post lamp the Depot file points at its own Gate; a scene's
    // override of another field on the same lamp points into the scene.
    write("Depot", R"({"name": "Depot", "children": [
        {"name": "Gate", "components": [{"type": "Lamp"}]},
        {"template": "Bay", "overrides": {"Post#Lamp": {"bulb": "/Gate"}}}]})");
    std::filesystem::path file = *m_assets / "town.json";
    std::ofstream(file) << R"({"nodes": [
        {"name": "Gate"},
        {"template": "Depot", "overrides": {"Bay/Post#Lamp": {"twin": "/Gate#Lamp"}}}]})";
    // Depot's own Gate does have a Lamp. The load would succeed if the path were wrongly looked up
    // inside the template, so the failure shows that it is resolved against the scene.
    ASSERT_FALSE(engine().scenes().load_file_now(file)) << "the scene's /Gate has no Lamp";
    // Drops the expected error, so that the message printed if the next load fails is that load's
    // own.
    engine::Log::clear_capture();
    std::ofstream(file) << R"({"nodes": [
        {"name": "Gate", "components": [{"type": "Lamp"}]},
        {"template": "Depot", "overrides": {"Bay/Post#Lamp": {"twin": "/Gate#Lamp"}}}]})";
    ASSERT_TRUE(engine().scenes().load_file_now(file)) << engine::Log::captured().back().text;
    // Neither instance is given a name, so each takes that of its template's root, which yields
    // the path /Depot/Bay/Post.
    auto* post_lamp = scene().find_path("/Depot/Bay/Post")->get_component<Lamp>();
    // Two overrides from different files meet on one Lamp: bulb from the Depot template and twin
    // from the scene. Both paths begin with "/Gate", yet they lead to two different nodes.
    EXPECT_EQ(post_lamp->bulb.get(), scene().find_path("/Depot/Gate"));
    EXPECT_EQ(post_lamp->twin.get(), scene().find_path("/Gate")->get_component<Lamp>());
    EXPECT_EQ(scene().find_path("/Depot/Bay")->get_component<Lamp>()->twin.get(), post_lamp)
        << "fields nobody overrode still refer inside the Bay";
}

struct BadTemplateCase {
    const char* name;
    const char* instance; ///< the scene's one node
    const char* error;    ///< after "<scene file>: node /Bay: "; a trailing '*' matches any rest
};

// Each entry has a single fault, so a single log line is expected. The node is called Bay in all
// of them, through the template's root name or, in the last entry, its own name, which is why the
// test can use one fixed prefix.
const BadTemplateCase k_bad_templates[] = {
    {"override of a node the template lacks",
     R"({"template": "Bay", "overrides": {"Roof": {"active": false}}})",
     R"(overrides "Roof": the template has no node "Roof")"},
    {"override of an unknown field", R"({"template": "Bay", "overrides": {"#Lamp": {"colour": 1}}})",
     R"(overrides "#Lamp": unknown field "colour" of Lamp)"},
    {"override of a component the node lacks", R"({"template": "Bay", "overrides": {"Post/Bulb#Lamp": {}}})",
     R"(overrides "Post/Bulb#Lamp": that node has no Lamp component)"},
    {"override of the wrong kind", R"({"template": "Bay", "overrides": {"#Lamp": {"brightness": "dim"}}})",
     R"(overrides "#Lamp": field "brightness": expected a number, found "dim")"},
    {"override of the wrong kind inside the template",
     R"({"template": "Bay", "overrides": {"Post#Lamp": {"twin": "/Nowhere"}}})",
     R"(overrides "Post#Lamp": field "twin": reference "/Nowhere" names no node)"},
    {"override of a node key of the wrong kind",
     R"({"template": "Bay", "overrides": {"Post": {"scale": 2}}})",
     R"(overrides "Post": "scale": expected a list of 3 numbers)"},
    {"overrides without a template", R"({"name": "Bay", "overrides": {}})",
     R"("overrides" only goes with "template")"},
};

TEST_F(Template, BrokenInstancesAreRefusedWhole) {
    // A node that was there beforehand, to show that a failed load neither removes it nor adds
    // anything beside it.
    scene().create("Existing");
    std::filesystem::path file = *m_assets / "yard.json";
    for (const BadTemplateCase& c : k_bad_templates) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << R"({"nodes": [)" << c.instance << "]}";
        // Cleared in each round, so the count of one applies to this case alone.
        engine::Log::clear_capture();
        EXPECT_FALSE(engine().scenes().load_file_now(file));
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        std::string expected = file.string() + ": node /Bay: " + c.error;
        const std::string& got = engine::Log::captured()[0].text;
        if (expected.back() == '*') {
            expected.pop_back();
            EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
        } else {
            EXPECT_EQ(got, expected);
        }
        // One root means that just "Existing" is left: the parts built before the fault was found
        // must not stay in the scene.
        EXPECT_EQ(scene().root_count(), 1u);
    }
}

// Building Loop needs a Loop as its child, and so on without end. The nesting has to be stopped
// with a null result and one error for the whole chain, not one for each level.
TEST_F(Template, ATemplateThatContainsItselfIsAnErrorNotACrash) {
    write("Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    engine::Log::clear_capture();
    EXPECT_EQ(engine::Templates::instantiate("Loop"), nullptr);
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_NE(engine::Log::captured()[0].text.find("does \"Loop\" contain itself?"), std::string::npos)
        << engine::Log::captured()[0].text;
}

} // namespace
