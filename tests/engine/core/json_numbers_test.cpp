#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/script.h"
#include "support/engine_fixture.h"

namespace {

// A number beyond a double's range is valid JSON syntax, but the parser refuses it with
// an error of another kind than a syntax error. Every reader of our files must turn it
// into its one clear error line instead of letting it end the game.
struct Reader {
    const char* name;
    std::function<bool(const std::string& text, std::string& error)> read;
    const char* prefix;
};

class HugeNumbers : public test::EngineTest {};

TEST_F(HugeNumbers, EveryFileReaderReportsThemAsMalformed) {
    test::TempDir assets;
    std::filesystem::create_directories(assets / "scenes");
    const std::filesystem::path old_root = engine::Assets::root();
    engine::Assets::set_root(assets.path());

    const Reader readers[] = {
        {"scene", [](const std::string& t, std::string& e) { return engine::Blueprint::parse_scene(t, "s.json", e).has_value(); },
         "s.json: not valid JSON: "},
        {"template", [](const std::string& t, std::string& e) { return engine::Blueprint::parse_template(t, "T.json", e).has_value(); },
         "T.json: not valid JSON: "},
        {"script", [](const std::string& t, std::string& e) { return engine::ScriptRunner::parse(t, "run.json", e).has_value(); },
         "run.json: not valid JSON: "},
        {"build list",
         [&](const std::string& t, std::string& e) {
             std::ofstream(assets / "scenes" / "build.json") << t;
             engine::Log::clear_capture();
             const bool ok = engine().scenes().read_build_list();
             e = engine::Log::captured().empty() ? "" : engine::Log::captured().back().text;
             return ok;
         },
         ""},
    };
    const char* texts[] = {R"({"nodes": [{"name": "Bus", "position": [6e66666, 0, 0]}]})", "[{\"wait\": -1e400}]",
                           "{\"scenes\": [1e309]}"};
    for (const Reader& r : readers) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(r.name) + ": " + text);
            std::string error;
            EXPECT_FALSE(r.read(text, error));
            EXPECT_EQ(error.rfind(r.prefix, 0), 0u) << error;
            EXPECT_NE(error.find("not valid JSON: "), std::string::npos) << error;
            EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
        }
    }
    engine::Assets::set_root(old_root);
}

} // namespace
