/*
 * Checks how an asset name turns into a file path and which names are turned down. A table covers
 * names refused for their shape (NotPlain); the link tests cover names that look plain but whose
 * file lies outside the assets folder (LeavesAssets). Links need real files, so the fixture builds
 * one tree for assets and one outside it, and moves the assets root there for the length of a
 * test. The last checks follow the same refusal into the template loader.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/asset_paths.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "support/engine_fixture.h"

namespace {

using engine::AssetKind;
using engine::AssetRefusal;

// The kind counts as much as the name: a folder part is fine in the level "easy/01" but not in the
// template "depot/bay".
struct NameCase {
    const char* name;
    AssetKind kind;
    bool accepted;
};

// The last two rows fix the depth limit for levels from both sides: "a/b/c/d" with four parts
// passes, and "a/b/c/d/e" with five does not.
const NameCase k_names[] = {
    {"StationBay", AssetKind::Template, true},
    {"_scratch2", AssetKind::Template, true},
    {"gameplay", AssetKind::Scene, true},
    {"door", AssetKind::Animator, true},
    {"easy/01", AssetKind::Level, true},
    {"challenge/10", AssetKind::Level, true},
    {"night-run", AssetKind::Level, true},
    {"CityBus", AssetKind::Model, true},
    {"../CityBus", AssetKind::Model, false},
    // Climbing out, absolute names, folders where one part is allowed.
    {"../garage", AssetKind::Template, false},
    {"..", AssetKind::Level, false},
    {"easy/../../../etc/passwd", AssetKind::Level, false},
    {"easy/./01", AssetKind::Level, false},
    {"/etc/passwd", AssetKind::Level, false},
    {"/etc/passwd", AssetKind::Template, false},
    {"depot/bay", AssetKind::Template, false},
    {"../scenes/demo", AssetKind::Animator, false},
    {"..\\scenes\\demo", AssetKind::Scene, false},
    // Odd shapes: empty parts, option-like parts, a leading digit outside levels,
    // characters a shell or a file system treats specially, overlong names.
    {"", AssetKind::Template, false},
    {"easy//01", AssetKind::Level, false},
    {"easy/", AssetKind::Level, false},
    {"-rf", AssetKind::Level, false},
    {"01", AssetKind::Template, false},
    {"Bay.json", AssetKind::Template, false},
    {"Bay~", AssetKind::Template, false},
    {"a/b/c/d/e", AssetKind::Level, false},
    {"a/b/c/d", AssetKind::Level, true},
};

TEST(AssetPaths, NamesThatCouldLeaveTheirFolderAreRefused) {
    for (const NameCase& c : k_names) {
        SCOPED_TRACE(c.name);
        const engine::AssetFile file = engine::asset_file(c.kind, c.name);
        EXPECT_EQ(static_cast<bool>(file), c.accepted);
        if (c.accepted) {
            // The extension is added to the name, not part of it: the level "easy/01" becomes
            // "easy/01.json" in the level folder, and only models end in ".glb".
            const char* ext = c.kind == AssetKind::Model ? ".glb" : ".json";
            EXPECT_EQ(file.path, engine::asset_folder(c.kind) / (std::string(c.name) + ext));
        } else {
            EXPECT_EQ(file.refusal, AssetRefusal::NotPlain);
            // A refused name yields no path, so a caller that overlooks the refusal has no file
            // name to open.
            EXPECT_TRUE(file.path.empty());
        }
    }
    // The longest accepted name has 128 characters; one more is refused.
    EXPECT_TRUE(engine::is_asset_name(AssetKind::Template, std::string(128, 'a')));
    EXPECT_FALSE(engine::is_asset_name(AssetKind::Template, std::string(129, 'a')));
    // The explicit length keeps the zero byte inside the string. A C file call would stop reading
    // there and see only "easy", a different name from the one checked.
    EXPECT_FALSE(engine::is_asset_name(AssetKind::Level, std::string("easy\0/01", 8)));
}

// An assets folder of its own, with links inside it: one to a file outside, one to a
// folder outside, one that stays inside.
class AssetLinks : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Remembered before the root is moved, so that TearDown can give later tests the root they
        // expect.
        m_old_root = engine::Assets::root();
        std::filesystem::create_directories(m_assets / "assets" / "templates");
        std::filesystem::create_directories(m_assets / "assets" / "levels");
        std::filesystem::create_directories(m_outside / "levels");
        const char* node = R"({"name": "Stop"})";
        std::ofstream(m_assets / "assets" / "templates" / "Stop.json") << node;
        // This is a valid template, so a loader that followed the link would build a node. A null
        // result therefore comes from the refusal, not from bad content.
        std::ofstream(m_outside / "Secret.json") << node;
        std::ofstream(m_outside / "levels" / "01.json") << "{}";
        std::filesystem::create_symlink(m_outside / "Secret.json", m_assets / "assets" / "templates" / "Secret.json");
        // A relative target is resolved from the link's own folder, so this leads to the Stop.json
        // beside it.
        std::filesystem::create_symlink("Stop.json", m_assets / "assets" / "templates" / "Alias.json");
        // Here the link is a folder in the middle of the path. A check of the final file alone
        // would find an ordinary 01.json and miss it.
        std::filesystem::create_directory_symlink(m_outside / "levels", m_assets / "assets" / "levels" / "away");
        engine::Assets::set_root(m_assets / "assets");
        // Templates cached under the previous root could otherwise answer for names in this one;
        // TearDown clears them again for the same reason.
        engine::Templates::clear_cache();
    }
    void TearDown() override {
        engine::Assets::set_root(m_old_root);
        engine::Templates::clear_cache();
        EngineTest::TearDown();
    }
    test::TempDir m_assets;
    test::TempDir m_outside;
    std::filesystem::path m_old_root;
};

TEST_F(AssetLinks, ALinkOutOfTheAssetsFolderIsRefusedAndOneInsideIsFollowed) {
    const engine::AssetFile secret = engine::asset_file(AssetKind::Template, "Secret");
    // "Secret" is well formed as a name, so the reason must be LeavesAssets and not NotPlain.
    EXPECT_EQ(secret.refusal, AssetRefusal::LeavesAssets);
    EXPECT_NE(secret.problem().find("leads outside the assets folder"), std::string::npos) << secret.problem();
    EXPECT_EQ(engine::asset_file(AssetKind::Level, "away/01").refusal, AssetRefusal::LeavesAssets);
    EXPECT_TRUE(engine::asset_file(AssetKind::Template, "Alias"));
    EXPECT_TRUE(engine::asset_file(AssetKind::Template, "Stop"));

    // The template loader goes through the same check: nothing is built from the link.
    engine::Log::clear_capture();
    EXPECT_EQ(engine::Templates::instantiate("Secret"), nullptr);
    // One refusal gives one log line. This is asserted before the line is read, since index 0
    // needs an entry.
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_NE(engine::Log::captured()[0].text.find("template \"Secret\": leads outside the assets folder"),
              std::string::npos)
        << engine::Log::captured()[0].text;
    // The link that stays inside must still load, so links as such are not refused.
    EXPECT_NE(engine::Templates::instantiate("Alias"), nullptr);
}

} // namespace
