// Every screen before play at the sizes the game targets, from a 16:9 desktop window to a
// 20:9 phone: the real scene files, each overlay (dialog, help, loading) opened in turn.
// On each screen no text runs out of its box, no text or button leaves the screen, no
// two buttons or texts lie over each other, no label lies over a button it does not
// belong to, nothing of the screen sits under the banner's slot at the top, and no
// dialog button sits under the native ad panel that opens with the dialog.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fonts.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"
#include "game/menus/controls_help.h"
#include "game/menus/vehicle_selection.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace {

using engine::ui::ScreenRect;

const glm::vec2 screens[] = {{1280, 720}, {1600, 720}, {1920, 1080}, {2400, 1080}};

// Where the ad overlay puts a banner (320x50 reference pixels, top centre) and where the ad
// manager's template puts the native ad panel (560x120, its bottom 70 above the screen's).
constexpr glm::vec2 banner_size{320, 50};
constexpr glm::vec2 native_ad_size{560, 120};
constexpr float native_ad_bottom = 70;

// Background art that moves behind the buttons on purpose, and coins that fly over them.
bool decoration(const engine::Node* n) {
    for (; n; n = n->parent()) {
        const std::string& name = n->name();
        if (name.rfind("PlayBack", 0) == 0 || name == "Coins" || name == "Skyline") return true;
    }
    return false;
}

bool under(const engine::Node* n, const engine::Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 1.0f && h > 1.0f;
}

std::string describe(const ScreenRect& r) {
    return "(" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
}

// One thing on a screen: a button (its rectangle) or a text (the box its glyphs fill).
struct Piece {
    const engine::Node* node;
    bool button;
    ScreenRect box;
};

class MenuScreens : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Templates::clear_cache();
        engine::SubsystemRegistry::install(engine(), engine::RunMode{});
        ASSERT_TRUE(engine().scenes().read_build_list());
    }

    void open(const std::string& name) {
        // Consent was given at the splash; the menus' own ad managers ask only on a first run.
        if (name != "splash") engine::StoredSettings::set_int(game::keys::gdpr_policy, 1);
        auto index = engine().scenes().index_of(name);
        ASSERT_TRUE(index) << name;
        ASSERT_TRUE(engine().scenes().load_now(*index)) << name;
        frames(3);
    }

    engine::Node* at(const std::string& path) {
        engine::Node* n = scene().find_path(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }

    // The pieces of one screen: everything laid out under `root` (the whole screen when
    // null), leaving out the overlays that are not open and the decorations.
    std::vector<Piece> pieces(glm::vec2 screen, const engine::Node* root, const std::vector<engine::Node*>& closed) {
        engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
        ui->set_screen_size(screen);
        const ImFont* font = engine::ui::game_font();
        std::vector<Piece> out;
        const auto& entries = ui->events().layout().entries();
        // Whether something opaque drawn later covers the box whole (a lock over a level's
        // number): what cannot be seen cannot clash.
        auto hidden = [&](std::size_t index, const ScreenRect& box) {
            for (std::size_t k = index + 1; k < entries.size(); ++k) {
                const engine::ui::LayoutEntry& over = entries[k];
                if (!dynamic_cast<const engine::Image*>(over.graphic) || over.graphic->color.a < 0.95f) continue;
                if (under(entries[index].node, over.node)) continue;
                const ScreenRect r = over.frame.rect();
                if (r.contains(box.min) && r.contains(box.max)) return true;
            }
            return false;
        };
        for (std::size_t index = 0; index < entries.size(); ++index) {
            const engine::ui::LayoutEntry& e = entries[index];
            const engine::Node* n = e.node;
            if (decoration(n) || (root && !under(n, root))) continue;
            if (std::any_of(closed.begin(), closed.end(), [&](engine::Node* c) { return c != root && under(n, c); }))
                continue;
            if (e.selectable && !dynamic_cast<engine::ui::Slider*>(e.selectable))
                if (!hidden(index, e.frame.rect())) out.push_back({n, true, e.frame.rect()});
            if (auto* t = dynamic_cast<const engine::Text*>(e.graphic); t && !t->text.empty() && t->color.a > 0) {
                ScreenRect r = e.frame.rect();
                const float size = t->fitted_size(font, e.frame.size) * e.frame.scale_x();
                glm::vec2 ink = engine::ui::measure_text(font, t->text, size, t->wrap ? r.size().x : 0.0f);
                const int column = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
                glm::vec2 lo{column == 0 ? r.min.x : column == 1 ? r.center().x - ink.x / 2 : r.max.x - ink.x,
                             row == 0 ? r.min.y : row == 1 ? r.center().y - ink.y / 2 : r.max.y - ink.y};
                Piece p{n, false, {lo, lo + ink}};
                // Lines are as tall as the font's whole height; a box a little lower still
                // shows every glyph.
                EXPECT_LE(ink.x, r.size().x + 1.0f) << n->path() << " \"" << t->text << "\" is " << ink.x
                                                    << " px wide in a box of " << r.size().x;
                EXPECT_LE(ink.y, r.size().y + 0.25f * size) << n->path() << " \"" << t->text << "\" is " << ink.y
                                                            << " px high in a box of " << r.size().y;
                if (!hidden(index, p.box)) out.push_back(p);
            }
        }
        return out;
    }

    // The checks of one screen; `dialog` when an overlay with the native ad is open.
    void check(const std::string& what, glm::vec2 screen, const engine::Node* root,
               const std::vector<engine::Node*>& closed, bool dialog) {
        SCOPED_TRACE(what + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        std::vector<Piece> all = pieces(screen, root, closed);
        ASSERT_FALSE(all.empty());
        const float s = std::min(screen.x / 1280.0f, screen.y / 720.0f);
        const ScreenRect banner{{screen.x / 2 - banner_size.x * s / 2, 0}, {screen.x / 2 + banner_size.x * s / 2, banner_size.y * s}};
        const ScreenRect native{{screen.x / 2 - native_ad_size.x * s / 2, screen.y - (native_ad_bottom + native_ad_size.y) * s},
                                {screen.x / 2 + native_ad_size.x * s / 2, screen.y - native_ad_bottom * s}};
        const ScreenRect whole{{-0.5f, -0.5f}, {screen.x + 0.5f, screen.y + 0.5f}};
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Piece& a = all[i];
            EXPECT_TRUE(whole.contains(a.box.min) && whole.contains(a.box.max))
                << a.node->path() << " leaves the screen at " << describe(a.box);
            if (!dialog) {
                // The root of a full-screen overlay is its backdrop.
                if (a.node != root) {
                    EXPECT_FALSE(overlap(a.box, banner)) << a.node->path() << " lies under the banner at " << describe(a.box);
                }
            } else if (a.button) {
                EXPECT_FALSE(overlap(a.box, native)) << a.node->path() << " lies under the native ad at " << describe(a.box);
            }
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Piece& b = all[j];
                // A label on its own button, a button in its own panel: one belongs to the other.
                if (under(a.node, b.node) || under(b.node, a.node)) continue;
                EXPECT_FALSE(overlap(a.box, b.box)) << a.node->path() << " " << describe(a.box) << " and "
                                                    << b.node->path() << " " << describe(b.box) << " overlap";
            }
        }
    }

    // The screen as it opens, then each overlay on its own over it.
    void check_screen(const std::string& name, const std::vector<std::string>& overlays,
                      const std::function<void(engine::Node*)>& fill = {}) {
        std::vector<engine::Node*> roots;
        for (const std::string& p : overlays) roots.push_back(at(p));
        for (glm::vec2 screen : screens) {
            for (engine::Node* r : roots) r->set_active(false);
            check(name, screen, nullptr, roots, false);
            for (engine::Node* r : roots) {
                r->set_active(true);
                if (fill) fill(r);
                frames(1);
                check(name + " " + r->name(), screen, r, roots, r->name() != "Loading" && r->name() != "ControlsHelp");
                r->set_active(false);
            }
        }
    }
};

TEST_F(MenuScreens, SplashAndConsent) {
    open("splash");
    engine::Node* consent = at("/Adsmanager/GDPRDialoge");
    for (glm::vec2 screen : screens) {
        consent->set_active(false);
        check("splash", screen, at("/Canvas"), {}, false);
        consent->set_active(true);
        check("consent", screen, consent, {}, true);
    }
}

TEST_F(MenuScreens, MainMenu) {
    open("mainmenu");
    check_screen("main menu",
                 {"/Canvas/RewardDialoge", "/Canvas/ExitDialogue", "/Canvas/SettingDialoge", "/Canvas/ControlsHelp"},
                 [&](engine::Node* overlay) {
                     // The help follows its own switch.
                     auto* help = at("/Help")->get_component<game::ControlsHelp>();
                     if (overlay->name() == "ControlsHelp")
                         help->Show();
                     else
                         help->Hide();
                 });
}

TEST_F(MenuScreens, BusSelectionWithALockedBusShown) {
    engine::StoredSettings::set_int(game::keys::cash, 123456);
    open("VehicleSelection");
    auto* buses = at("/Buses")->get_component<game::vehicleSelection>();
    ASSERT_NE(buses, nullptr);
    // The coach: not owned, so the buy button, its price and the lock line show.
    buses->NextVehicle(nullptr);
    at("/Canvas/WatchVideo")->set_active(true);
    at("/Canvas/CashWaringDialoge/Panel/WatchVideo")->set_active(true);
    frames(1);
    check_screen("bus selection",
                 {"/Canvas/LockedDialoge", "/Canvas/CashWaringDialoge", "/Canvas/ConfirmBuyDialoge",
                  "/Canvas/ConratulationDialoge"},
                 [&](engine::Node*) {
                     // The texts the screen writes when it opens these.
                     buses->confirmBuyDialoge_text->set_text("Buy the Double-decker for $ 32000?\nYou have $ 123456.");
                     buses->ConratulationDialoge_text->set_text("Congratulation! you unlocked bus succesfully.");
                 });
}

TEST_F(MenuScreens, ModeSelection) {
    open("modeselection");
    at("/Canvas/ChallengeMode/Highlight")->set_active(true);
    check_screen("mode selection", {"/Canvas/Loading"});
}

TEST_F(MenuScreens, LevelSelectionInBothModes) {
    open("LevelSelection");
    for (const char* shown : {"/Canvas/Levels", "/Canvas/ChallengeModeLevels"}) {
        at("/Canvas/Levels")->set_active(false);
        at("/Canvas/ChallengeModeLevels")->set_active(false);
        at(shown)->set_active(true);
        check_screen(std::string("level selection ") + shown, {"/Canvas/LockDialog", "/Canvas/Loading"});
    }
}

} // namespace
