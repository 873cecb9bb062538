// Files built to exhaust the loaders: deep nesting, huge documents, too many values, and
// small templates that place many copies of each other. Each must be refused with one
// short line naming the file, the place inside it and the limit, and nothing may crash.

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/json_limits.h"
#include "engine/core/script.h"
#include "support/scratch_assets.h"

namespace {

using nlohmann::json;

std::string repeat(const std::string& piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// Nodes inside nodes, `depth` deep, as a scene's "nodes" would hold them.
std::string nested_children(std::size_t depth) {
    return repeat(R"({"name": "a", "children": [)", depth) + repeat("]}", depth);
}

struct Hostile {
    const char* what;
    std::function<std::string()> text;
    const char* expected;        ///< a part of the one error line of the scene and template loaders
    const char* script_expected; ///< the same for the script loader
};

const Hostile k_hostile[] = {
    {"lists 100000 deep", [] { return R"({"nodes": )" + repeat("[", 100000) + repeat("]", 100000) + "}"; },
     "nested more than 64 deep, at /nodes/0/0/0/0", "nested more than 64 deep"},
    {"children 20000 deep", [] { return R"({"nodes": [)" + nested_children(20000) + "]}"; },
     "nested more than 64 deep, at /nodes/0/children/0/children/0", "nested more than 64 deep"},
    {"a document of 9 MB", [] { return R"({"nodes": [], "name": ")" + std::string(9u << 20, 'x') + R"("})"; },
     "bytes, more than the 8388608 a file may hold", "more than the 8388608"},
    {"1.2 million values", [] { return R"({"nodes": [)" + repeat("0,", 1'200'000) + "0]}"; },
     "more than 1000000 values, at /nodes", "more than 1000000 values"},
};

class HostileFile : public testing::TestWithParam<Hostile> {};

TEST_P(HostileFile, IsRefusedByEveryLoaderWithOneShortLine) {
    const std::string text = GetParam().text();
    const struct {
        const char* loader;
        std::function<bool(std::string&)> load;
    } loaders[] = {
        {"scene", [&](std::string& e) { return engine::Blueprint::parse_scene(text, "hostile.json", e).has_value(); }},
        {"template",
         [&](std::string& e) { return engine::Blueprint::parse_template(text, "hostile.json", e).has_value(); }},
        {"script", [&](std::string& e) { return engine::ScriptRunner::parse(text, "hostile.json", e).has_value(); }},
    };
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.loader);
        std::string error;
        EXPECT_FALSE(l.load(error));
        EXPECT_TRUE(error.starts_with("hostile.json: ")) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_LT(error.size(), 400u) << "an error line never holds the whole value";
        const bool script = std::string_view(l.loader) == "script";
        EXPECT_NE(error.find(script ? GetParam().script_expected : GetParam().expected), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(k_hostile),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A long list of small objects (the points of a route, the nodes of a town) reads in time
// that grows with its length: 20,000 route points once took nearly a minute to read.
TEST(JsonReading, ALongListOfObjectsReadsInLinearTime) {
    const std::string text = R"({"nodes": [)" + repeat(R"({"name": "p", "position": [1, 2, 3]},)", 50000) + "{}]}";
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const std::optional<json> doc = engine::parse_json(text, "long.json", error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ((*doc)["nodes"].size(), 50001u);
    EXPECT_LT(seconds, 10.0) << "50,000 objects took " << seconds << " s to read";
}

TEST(JsonExcerpt, ShowsTheStartOfAnyValueWithoutWritingItAllOut) {
    const json deep = json::parse(repeat("[", 60) + repeat("]", 60));
    json wide = json::array();
    for (int i = 0; i < 200000; ++i) wide.push_back(i);
    const struct {
        const json value;
        const char* expected;
    } cases[] = {
        {json(12), "12"},
        {json("short"), "\"short\""},
        {json(std::string(100000, 'y')), "\"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy..."},
        {deep, "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
        {json{{"a", 1}, {"b", {1, 2}}}, R"({"a":1,"b":[1,2]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::json_excerpt(c.value), c.expected);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(engine::json_excerpt(wide).size(), 40u);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << "the excerpt of a long list must cost what its first items cost";
}

class TemplateExpansion : public testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { m_assets.write_template(name, text); }
    test::ScratchAssets m_assets;
};

// Six small files, each placing twenty copies of the next: 64 million nodes asked for.
TEST_F(TemplateExpansion, ManyCopiesOfManyCopiesAreRefusedEarly) {
    for (int level = 0; level < 6; ++level) {
        json children = json::array();
        for (int i = 0; i < 20; ++i) children.push_back(level == 5 ? json{{"name", "Leaf"}} : json{{"template", "T" + std::to_string(level + 1)}});
        write("T" + std::to_string(level), json{{"name", "T" + std::to_string(level)}, {"children", children}}.dump());
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(engine::Blueprint::load_template("T0", error));
    // The file being expanded when the count ran out, and the place in it.
    EXPECT_NE(error.find("T5.json: node /T5: the load would make more than 200000 nodes"), std::string::npos)
        << error;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);

    // A template placing a reasonable number of copies still loads.
    write("Row", json{{"name", "Row"}, {"children", json::array({{{"template", "T5"}}, {{"template", "T5"}}})}}.dump());
    EXPECT_TRUE(engine::Blueprint::load_template("Row", error)) << error;
}

} // namespace
