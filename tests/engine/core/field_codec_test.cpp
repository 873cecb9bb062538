/*
 * Writes a scene file to a temporary folder, loads it, and reads component fields back as JSON
 * through the component's registered type. One component holds a field of each kind under test,
 * and tables of cases feed it good, absent and wrong values. load() has to succeed before kinds()
 * or read() is used, because both go through the component that the load puts on "/Bus". Refused
 * values are judged by the text left in the captured log, which load() empties first.
 */
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/tween/named_enum.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Has no name table, so it travels as its integer: Reverse is 2 in a file, and the word "drive" is
// refused.
enum class Gear { Park, Drive, Reverse };
enum class Shade { Light, Dark };

} // namespace

// The names stand in the order of the enumerators, so Light is "light" and Dark is "dark". A
// refused value's error shows both the kind and the list. The specialization stands outside the
// unnamed namespace because it has to belong to engine.
template <> struct engine::EnumNames<Shade> {
    static constexpr const char* kind = "shade";
    static constexpr std::array list{"light", "dark"};
};
// Has to come before the registration below, which is where the codec for Shade is needed.
template <> struct engine::FieldCodec<Shade> : engine::NamedEnumCodec<Shade> {};

namespace {

using engine::Node;
using engine::Ref;
using nlohmann::json;

/// One field of every kind the registry's codecs handle.
class Kinds : public engine::Component {
    BUSWAY_COMPONENT(Kinds)
public:
    bool flag = false;
    int count = 0;
    float weight = 0.0f;
    double span = 0.0;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{0.0f};
    // The w part comes first, so this is the identity: no turn.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Gear gear = Gear::Park;
    Shade shade = Shade::Light;
    Ref<Node> target;
    Ref<Kinds> peer;
    engine::OpCall on_poke;
    std::vector<int> counts;
    std::vector<glm::vec3> points;
    std::vector<Ref<Node>> stops;
    // Does nothing; it gives on_poke an operation to name.
    void Poke() {}
};

BUSWAY_REGISTER(Kinds) {
    // These strings are the keys a scene file uses and the names read() looks up, so the test
    // tables must spell them the same way.
    type.field("flag", &Kinds::flag)
        .field("count", &Kinds::count)
        .field("weight", &Kinds::weight)
        .field("span", &Kinds::span)
        .field("label", &Kinds::label)
        .field("size", &Kinds::size)
        .field("offset", &Kinds::offset)
        .field("tint", &Kinds::tint)
        .field("turn", &Kinds::turn)
        .field("gear", &Kinds::gear)
        .field("shade", &Kinds::shade)
        .field("target", &Kinds::target)
        .field("peer", &Kinds::peer)
        .field("on_poke", &Kinds::on_poke)
        .field("counts", &Kinds::counts)
        .field("points", &Kinds::points)
        .field("stops", &Kinds::stops)
        .op("Poke", &Kinds::Poke);
}

class FieldCodecs : public test::EngineTest {
protected:
    /// Loads a scene of a node "Bus" with a child "Door", the Kinds component on "Bus" with
    /// `fields`; returns false (the error is in the log) when the file is refused.
    bool load(const json& fields) {
        // Copied so that "type" can be added without changing the caller's fields.
        json component = fields;
        component["type"] = "Kinds";
        json door = {{"name", "Door"}};
        json bus = {{"name", "Bus"}, {"components", json::array({component})}, {"children", json::array({door})}};
        json doc = {{"nodes", json::array({bus})}};
        std::filesystem::path file = m_dir.path() / "kinds.json";
        // The unnamed stream is destroyed at the semicolon, which flushes and closes the file
        // before it is loaded.
        std::ofstream(file) << doc.dump();
        engine::Log::clear_capture();
        return engine().scenes().load_file_now(file);
    }
    // Dereferences both look-ups unchecked, so it needs a scene that load() accepted.
    Kinds& kinds() { return *scene().find_path("/Bus")->get_component<Kinds>(); }
    json read(const char* field) {
        json out;
        kinds().type().field(field)->read(kinds(), out);
        return out;
    }

    test::TempDir m_dir;
};

// Writing a field gives back what a scene file says (in its plainest spelling), so a value
// read from one component and set on another is the same value.
TEST_F(FieldCodecs, EachKindWritesWhatTheFileSaid) {
    struct Case {
        const char* field;
        json file;
        json written; ///< null: the same as `file`
    };
    // An inner brace list becomes a JSON array, except that one made up of pairs starting with a
    // string, as for "on_poke", becomes an object. The fractions are exact in binary, so a float
    // field can be compared without a tolerance, and JSON numbers compare by value, so 1 equals
    // 1.0.
    const std::vector<Case> cases = {
        {"flag", true, nullptr},
        {"count", -7, nullptr},
        {"weight", 0.25, nullptr},
        {"span", 1e12, nullptr},
        {"label", "Route 7", nullptr},
        {"size", {1.5, -2}, nullptr},
        {"offset", {1, 2, 3}, nullptr},
        {"tint", {0.5, 0.25, 1, 0}, nullptr},
        {"gear", 2, nullptr},
        {"shade", "dark", nullptr},
        {"target", "/Bus/Door", nullptr},
        {"peer", "/Bus", "/Bus#Kinds"},
        {"on_poke", {{"target", "/Bus#Kinds"}, {"call", "Poke"}}, nullptr},
        {"counts", {3, 1, 2}, nullptr},
        {"points", {{1, 2, 3}, {4, 5, 6}}, nullptr},
        {"stops", {"/Bus/Door", nullptr, "/Bus"}, nullptr},
    };
    json fields = json::object();
    for (const Case& c : cases) fields[c.field] = c.file;
    ASSERT_TRUE(load(fields)) << engine::Log::captured().back().text;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(read(c.field), c.written.is_null() ? c.file : c.written);
    }
    // Looks at the members themselves: 2 became Reverse, "/Bus" found this very component, and the
    // null stop kept its place in the list instead of being dropped.
    EXPECT_EQ(kinds().gear, Gear::Reverse);
    EXPECT_EQ(kinds().peer.get(), &kinds());
    EXPECT_EQ(kinds().stops[1].get(), nullptr);
}

// The file holds three angles in degrees but the field is a quaternion, so they come back through
// two conversions and match only to within 0.001.
TEST_F(FieldCodecs, ARotationComesBackAsTheSameAngles) {
    ASSERT_TRUE(load({{"turn", {10, -35, 20}}})) << engine::Log::captured().back().text;
    const json turn = read("turn");
    ASSERT_EQ(turn.size(), 3u);
    const float expected[] = {10, -35, 20};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(turn[i].get<float>(), expected[i], 1e-3f) << i;
}

TEST_F(FieldCodecs, UnsetReferencesAndEmptyListsWriteAsNullAndEmpty) {
    ASSERT_TRUE(load(json::object()));
    EXPECT_EQ(read("target"), json());
    EXPECT_EQ(read("peer"), json());
    // An unset call still writes both of its keys. The extra parentheses keep the macro from
    // splitting its argument at the commas inside the braces.
    EXPECT_EQ(read("on_poke"), (json{{"target", nullptr}, {"call", ""}}));
    EXPECT_EQ(read("counts"), json::array());
    EXPECT_EQ(read("shade"), "light");
}

TEST_F(FieldCodecs, AWrongValueIsOneErrorNamingTheFieldAndTheElement) {
    struct Case {
        const char* field;
        json value;
        const char* error; ///< after "field \"<field>\": "
    };
    const std::vector<Case> cases = {
        {"flag", 1, "expected a bool, found 1"},
        {"count", 2.5, "expected an int, found 2.5"},
        {"gear", "drive", "expected an int, found \"drive\""},
        {"weight", "heavy", "expected a number, found \"heavy\""},
        {"span", true, "expected a number, found true"},
        {"label", 3, "expected a string, found 3"},
        {"size", {1, 2, 3}, "expected a list of 2 numbers, found [1,2,3]"},
        {"turn", {1, "x", 3}, "expected a list of 3 numbers, found [1,\"x\",3]"},
        {"shade", "grey", "expected shade (\"light\", \"dark\"), found \"grey\""},
        {"peer", 4, "expected a component path, found 4"},
        {"counts", {1, "x"}, "[1]: expected an int, found \"x\""},
        {"counts", 5, "expected a list, found 5"},
        {"points", {{1, 2, 3}, {4, 5}}, "[1]: expected a list of 3 numbers, found [4,5]"},
        {"stops", {"/Bus", 9}, "[1]: expected a node path, found 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The double braces make an object with one key, so a single wrong field is loaded each
        // time.
        EXPECT_FALSE(load({{c.field, c.value}}));
        const auto& log = engine::Log::captured();
        ASSERT_EQ(log.size(), 1u);
        const std::string tail = std::string("field \"") + c.field + "\": " + c.error;
        // Without this check a shorter text would make the subtraction below wrap round, and
        // substr would throw.
        ASSERT_GE(log[0].text.size(), tail.size()) << log[0].text;
        // Only the end is compared, which leaves the words before the field name free to change.
        EXPECT_EQ(log[0].text.substr(log[0].text.size() - tail.size()), tail) << log[0].text;
    }
}

} // namespace
