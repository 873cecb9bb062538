/*
 * Checks how animator controller files are read and what their animators do when reading fails.
 * The first tests hand text straight to the parser and look at the returned pointer and the error
 * string, with no engine running. The later ones write a file into a temporary assets folder, run
 * frames and look at the log, the animator's answers and the node poses. The valid door document
 * is the common base: the table of broken cases damages copies of it one edit at a time.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "anim_fixture.h"
#include "door_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

using engine::AnimatorController;
using nlohmann::json;
using testing::StartsWith;

// One row of the table: a label for the failure trace, an edit that breaks a valid document, and
// the complete error text expected from the parser.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> damage;
    std::string error;
};

// Returns a reference into `doc`, so edits through it change the document itself. On a non-const
// json, indexing with an absent key inserts that key instead of failing, which is how the cases
// add unknown ones.
json& base_layer(json& doc) {
    return doc["layers"][0];
}
// In the door document state 0 is "Closed" and state 1 is "Opening", the names the expected
// messages carry.
json& state(json& doc, int i) {
    return doc["layers"][0]["states"][i];
}

// The messages lead from the file down to the faulty part. A layer or state is called by its name,
// while transitions, tracks and keys go by index. When the layer's name is itself the problem, the
// message falls back to "layer 0".
TEST(ControllerFile, EachProblemGivesOneErrorSayingWhere) {
    const std::vector<BrokenCase> cases = {
        {"no layers", [](json& d) { d["layers"] = json::array(); },
         "f.json: \"layers\" must be a list with at least one layer"},
        {"unknown top-level key", [](json& d) { d["layer"] = 1; }, "f.json: unknown key \"layer\""},
        {"layer name not a string", [](json& d) { base_layer(d)["name"] = 7; },
         "f.json: layer 0: \"name\" must be a string"},
        {"parameter not a bool", [](json& d) { d["parameters"]["jam"] = 1; },
         "f.json: parameter \"jam\": expected a bool, found 1"},
        {"unknown state in a transition", [](json& d) { base_layer(d)["transitions"][1]["to"] = "Ajar"; },
         "f.json: layer \"Base\" transition 1 \"to\": no state \"Ajar\" in this layer"},
        {"unknown entry state", [](json& d) { base_layer(d)["entry"] = "Shut"; },
         "f.json: layer \"Base\" \"entry\": no state \"Shut\" in this layer"},
        {"unknown parameter in a condition",
         [](json& d) {
             // A nested brace pair that starts with a string becomes a JSON object, here
             // {"dooropn": true}, and not an array.
             base_layer(d)["transitions"][1]["when"] = {{"dooropn", true}};
         },
         "f.json: layer \"Base\" transition 1: \"when\" names an unknown parameter \"dooropn\""},
        {"a transition that would fire forever",
         [](json& d) { base_layer(d)["transitions"][1].erase("when"); },
         "f.json: layer \"Base\" transition 1: needs \"when\" conditions or an \"exit_time\""},
        {"two states of one name", [](json& d) { state(d, 1)["name"] = "Closed"; },
         "f.json: layer \"Base\": two states named \"Closed\""},
        {"length of zero", [](json& d) { state(d, 1)["length"] = 0; },
         "f.json: layer \"Base\" state \"Opening\": \"length\" must be a number of seconds above 0"},
        {"bad track path", [](json& d) { state(d, 1)["tracks"][0]["node"] = "Leaf//Pin"; },
         "f.json: layer \"Base\" state \"Opening\" track 0: \"node\": \"Leaf//Pin\" is not a path of child "
         "names "
         "(\"Hips/Spine\")"},
        {"path out of the figure", [](json& d) { state(d, 1)["tracks"][0]["node"] = "../Bus"; },
         "f.json: layer \"Base\" state \"Opening\" track 0: \"node\": \"../Bus\" is not a path of child "
         "names "
         "(\"Hips/Spine\")"},
        {"key time past the length", [](json& d) { state(d, 1)["tracks"][0]["position"][1][0] = 0.75; },
         "f.json: layer \"Base\" state \"Opening\" track 0 \"position\" key 1: time 0.75 is outside the "
         "state's "
         "length"},
        {"key times going back", [](json& d) { state(d, 1)["tracks"][0]["position"][1][0] = 0; },
         "f.json: layer \"Base\" state \"Opening\" track 0 \"position\" key 1: times must rise from key to "
         "key"},
        {"key of the wrong shape",
         [](json& d) {
             // The time is there but the value is a single number where x, y and z are needed. The
             // error quotes the key as compact JSON, hence "[0.5,1]" without a space.
             state(d, 1)["tracks"][0]["position"][1] = json::array({0.5, 1});
         },
         "f.json: layer \"Base\" state \"Opening\" track 0 \"position\" key 1: expected [seconds, [x, y, "
         "z]], found "
         "[0.5,1]"},
        {"relative not a bool", [](json& d) { state(d, 1)["tracks"][0]["relative"] = "yes"; },
         "f.json: layer \"Base\" state \"Opening\" track 0: \"relative\" must be a bool"},
        {"unknown track target", [](json& d) { state(d, 1)["tracks"][0]["color"] = json::array(); },
         "f.json: layer \"Base\" state \"Opening\" track 0: unknown key \"color\""},
        {"field of an unknown type",
         [](json& d) {
             // The whole track is replaced, so nothing left over from the old one can raise an
             // error of its own before the component type is looked up.
             state(d, 0)["tracks"][0] = {{"node", ""},
                                         {"component", "Lantern"},
                                         {"field", "intensity"},
                                         {"keys", json::array({json::array({0, 1})})}};
         },
         "f.json: layer \"Base\" state \"Closed\" track 0: unknown component type \"Lantern\""},
        {"field that is not a float",
         [](json& d) {
             // Both the component type and its field exist here, so the check gets as far as the
             // field's type and can name it in the message.
             state(d, 0)["tracks"][0] = {{"node", ""},
                                         {"component", "Animator"},
                                         {"field", "controller"},
                                         {"keys", json::array({json::array({0, 1})})}};
         },
         "f.json: layer \"Base\" state \"Closed\" track 0: Animator.controller is a string, not a float"},
    };
    // Each case parses the door text afresh, so damage does not pile up. Comparing the whole
    // string, not a part, also proves that no second problem is appended.
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = json::parse(test::door_controller);
        c.damage(doc);
        std::string error;
        EXPECT_EQ(AnimatorController::parse(doc.dump(), "f", "f.json", error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

// The position counts from 1: on the third line four spaces, the brace, a space, the quoted name,
// the colon and another space fill columns 1 to 14, so the stray closing brace is at 15.
TEST(ControllerFile, MalformedJsonSaysLineAndColumn) {
    std::string error;
    EXPECT_EQ(AnimatorController::parse("{\n  \"layers\": [\n    { \"name\": }\n", "f", "f.json", error),
              nullptr);
    EXPECT_THAT(error, StartsWith("f.json: not valid JSON: parse error at line 3, column 15"));
}

// The JSON library throws out_of_range for a number beyond double's range, not parse_error, so a
// reader that catches just parse_error would let this one escape.
TEST(ControllerFile, ANumberTooLargeForADoubleIsAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(AnimatorController::parse(R"({"layers": [{"name": "Base", "speed": 6e66666}]})", "f", "f.json", error),
              nullptr);
    EXPECT_THAT(error, StartsWith("f.json: not valid JSON: "));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
}

TEST(ControllerFile, TheDoorControllerReads) {
    std::string error;
    auto c = AnimatorController::parse(test::door_controller, "door", "door.json", error);
    // Stops here on null, because the next lines dereference the pointer. Indexing layer 0 needs
    // no size check: the parser refuses a document without layers.
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->layers()[0].states.size(), 5u);
    EXPECT_EQ(c->find_parameter("jam"), 2);
}

// Adds nothing to the base fixture, whose cache clearing matters here: two tests write different
// files under the name "door", and a cached controller would hide the second.
class BrokenControllerTest : public test::AnimTest {};

// Two animators name the same broken file and run for three frames, yet one log line is allowed,
// so neither the second animator nor a later frame may report it again.
TEST_F(BrokenControllerTest, ABrokenFileLogsOnceAndItsAnimatorsStayStill) {
    write_controller("door", "{ \"layers\": [ }");
    engine::Node* a = scene().create("A");
    engine::Node* b = scene().create("B");
    engine::Node* leaf = a->create_child("Leaf");
    // A position away from the origin, so that a write by the animator would show in the check
    // below.
    leaf->set_local_position({0, 0, 3});
    for (engine::Node* n : {a, b})
        n->add_component<engine::Animator>()->controller = "door";
    frames(3);
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_THAT(engine::Log::captured()[0].text,
                StartsWith(controller_file("door") + ": not valid JSON: parse error at line 1, column 15"));
    auto* anim = a->get_component<engine::Animator>();
    EXPECT_FALSE(anim->is_ready());
    EXPECT_EQ(anim->current_state_name(), "");
    EXPECT_FLOAT_EQ(anim->current_state_length(), 0.0f);
    // Setting a parameter on an animator that is not ready has no effect and adds no log line; the
    // value still reads back as false.
    anim->set_bool("dooropen", true);
    EXPECT_FALSE(anim->get_bool("dooropen"));
    EXPECT_EQ(leaf->local_position(), glm::vec3(0, 0, 3));
    EXPECT_EQ(engine::Log::captured().size(), 1u);
}

TEST_F(BrokenControllerTest, ATrackWhoseNodeIsMissingStopsTheAnimator) {
    write_controller("door", test::door_controller);
    engine::Node* door = scene().create("Door");
    // Misspelt on purpose: the track wants "Leaf". "Frame" is added next to it as a node that can
    // show whether other tracks still run.
    door->create_child("Leef");
    engine::Node* frame = door->create_child("Frame");
    auto* anim = door->add_component<engine::Animator>();
    anim->controller = "door";
    frames(3);
    EXPECT_EQ(engine::Log::count(controller_file("door") +
                                 ": layer \"Base\" state \"Closed\" track 0: no node \"Leaf\" below /Door"),
              1);
    EXPECT_EQ(engine::Log::captured().size(), 1u);
    // Even after a parameter change the state name stays empty and "Frame" does not turn, so one
    // unresolved track stops the animator as a whole.
    anim->set_bool("jam", true);
    frames(2);
    EXPECT_EQ(anim->current_state_name(), "");
    EXPECT_EQ(frame->local_rotation(), glm::quat(1, 0, 0, 0));
}

// A well-formed name without a file gives an error with the full path that was tried. A name with
// dots or slashes is refused for its characters, and that message holds no file path.
TEST_F(BrokenControllerTest, MissingOrUnsafeNames) {
    engine::Node* n = scene().create("N");
    auto* missing = n->add_component<engine::Animator>();
    missing->controller = "nothing";
    auto* unsafe = n->add_component<engine::Animator>();
    unsafe->controller = "../scenes/demo";
    frames(1);
    EXPECT_EQ(engine::Log::count((engine::Assets::root() / "animators" / "nothing.json").string() +
                                 ": no animator controller \"nothing\""),
              1);
    EXPECT_EQ(engine::Log::count(
                  "animator controller \"../scenes/demo\": not a plain name (letters, digits and '_')"),
              1);
    EXPECT_FALSE(missing->is_ready());
    EXPECT_FALSE(unsafe->is_ready());
}

} // namespace
