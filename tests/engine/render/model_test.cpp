#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/model.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::Model;
using engine::Models;

// What each committed model must hold: its parts and the size of the largest one (x wide,
// y tall, z long, metres) within a tolerance, so a model exported in the wrong units, lying
// on its side or missing a part is caught here and not on the road.
struct Expected {
    std::vector<std::string> parts;
    glm::vec3 body_size;
};

const std::map<std::string, Expected>& expected() {
    constexpr float mirrors = 0.68f; // a bus's mirrors stand out past its sides
    static const std::map<std::string, Expected> table = {
        {"CityBus", {{"Body", "Wheel", "Door"}, {2.5f + mirrors, 3.0f, 9.6f}}},
        {"Coach", {{"Body", "Wheel", "Door"}, {2.55f + mirrors, 3.35f, 11.0f}}},
        {"SchoolBus", {{"Body", "Wheel", "Door"}, {2.4f + mirrors, 2.9f, 9.0f}}},
        {"DoubleDecker", {{"Body", "Wheel", "Door"}, {2.5f + mirrors, 4.45f, 10.4f}}},
        // The station's hall: from the canopy's edge to the back of its forecourt, up to the
        // clock tower's roof, and the forecourt's length along the street.
        {"Station", {{"House", "Sign", "Kiosk"}, {12.3f, 11.2f, 23.0f}}},
    };
    return table;
}

TEST(Models, EveryCommittedModelLoadsWithItsPartsPicturesAndSize) {
    const auto names = Models::available();
    ASSERT_FALSE(names.empty()) << "no models under assets/models";
    for (const auto& [name, want] : expected()) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << ".glb is missing";
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Model* model = Models::get(name);
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->images.empty()) << "a model brings its base-colour picture";
        bool coloured = false;
        for (const engine::Picture& image : model->images) {
            EXPECT_GT(image.width, 0);
            EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        }
        for (const engine::ModelPart& part : model->parts) {
            SCOPED_TRACE(part.name);
            ASSERT_FALSE(part.sections.empty());
            for (const engine::ModelSection& s : part.sections) {
                EXPECT_EQ(s.mesh.indices.size() % 3, 0u);
                bool occluded = false;
                for (const engine::Vertex& v : s.mesh.vertices) {
                    ASSERT_GE(v.color.r, 0.0f);
                    ASSERT_LE(v.color.r, 1.0f);
                    ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
                    occluded = occluded || v.color.r < 0.95f;
                    coloured = coloured || std::abs(v.color.r - v.color.b) > 0.2f;
                }
                EXPECT_TRUE(occluded) << "occlusion is baked into the vertex colours";
            }
        }
        // Palette models: their faces' colours come from the picture into the vertices.
        EXPECT_TRUE(coloured) << "no colour from the picture reached the vertices";
        auto it = expected().find(name);
        if (it == expected().end()) continue;
        for (const std::string& part : it->second.parts) EXPECT_NE(model->part(part), nullptr) << "part " << part;
        if (const engine::ModelPart* body = model->part(it->second.parts.front())) {
            const glm::vec3 size = body->max - body->min;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(size[axis], it->second.body_size[axis], 0.5f) << "axis " << axis;
            EXPECT_NEAR(body->min.y, 0.0f, 0.15f) << "stands on the ground";
        }
    }
}

// Every "Model/Part" that a scene, template or level file names is a part of a committed
// model: a misspelt piece in an override would otherwise leave a figure without its head.
TEST(Models, EveryPartTheAssetFilesNameExists) {
    std::set<std::string> named;
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (key == "mesh" && value.is_string() && value.get<std::string>().find('/') != std::string::npos)
                    named.insert(value.get<std::string>());
                collect(value);
            }
        } else if (j.is_array()) {
            for (const auto& value : j) collect(value);
        }
    };
    for (const char* folder : {"scenes", "templates", "levels"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::Assets::root() / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            collect(nlohmann::json::parse(in, nullptr, true, true));
        }
    }
    EXPECT_TRUE(named.count("People/Head")) << "the figures wear the people's pieces";
    EXPECT_TRUE(named.count("People/Skirt")) << "the station's passengers are dressed apart";
    for (const std::string& mesh : named) {
        const engine::ModelRef ref = engine::split_model_ref(mesh);
        const Model* model = Models::get(ref.model);
        ASSERT_NE(model, nullptr) << mesh;
        EXPECT_NE(model->part(ref.part), nullptr) << mesh;
    }
}

// The people's pieces hang from the figure's joints as the rig lays them out: each limb
// reaches the next joint down, the soles reach the ground under a standing figure and the
// head stands at a grown-up's height.
TEST(Models, ThePeoplePiecesFitTheFigure) {
    std::ifstream in(engine::Assets::templates() / "HumanoidRig.json");
    const nlohmann::json rig = nlohmann::json::parse(in);
    std::map<std::string, float> height; // each joint's height above the feet of a standing figure
    std::function<void(const nlohmann::json&, float)> walk = [&](const nlohmann::json& node, float at) {
        const float y = at + (node.contains("position") ? node["position"][1].get<float>() : 0.0f);
        height[node["name"].get<std::string>()] = y;
        for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, y);
    };
    walk(rig, 0.0f);
    const Model* people = Models::get("People");
    ASSERT_NE(people, nullptr);
    const struct {
        const char* piece;
        const char* joint;
        const char* next; // the joint the piece reaches down to
    } limbs[] = {
        {"UpperArm", "LeftUpperArm", "LeftLowerArm"}, {"LowerArm", "LeftLowerArm", "LeftHand"},
        {"UpperLeg", "LeftUpperLeg", "LeftLowerLeg"}, {"LowerLeg", "LeftLowerLeg", "LeftFoot"},
    };
    for (const auto& c : limbs) {
        SCOPED_TRACE(c.piece);
        const engine::ModelPart* part = people->part(c.piece);
        ASSERT_NE(part, nullptr);
        const float bone = height.at(c.joint) - height.at(c.next);
        EXPECT_GE(part->max.y, -0.01f) << "reaches its own joint";
        EXPECT_NEAR(part->min.y, -bone, 0.03f) << "reaches the next joint";
    }
    const engine::ModelPart* foot = people->part("Foot");
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(height.at("LeftFoot") + foot->min.y, 0.0f, 0.01f) << "the soles on the ground";
    for (const char* head : {"Head", "HeadRound"}) {
        const engine::ModelPart* part = people->part(head);
        ASSERT_NE(part, nullptr) << head;
        EXPECT_GT(height.at("Head") + part->max.y, 1.65f) << head;
        EXPECT_LT(height.at("Head") + part->max.y, 1.9f) << head;
    }
}

TEST(Models, PartsAreNamedAndTheWholeIsTheDefault) {
    const struct {
        const char* mesh;
        const char* model;
        const char* part;
    } cases[] = {{"CityBus/Wheel", "CityBus", "Wheel"}, {"CityBus", "CityBus", ""}, {"A/B/C", "A", "B/C"}};
    for (const auto& c : cases) {
        const engine::ModelRef ref = engine::split_model_ref(c.mesh);
        EXPECT_EQ(ref.model, c.model);
        EXPECT_EQ(ref.part, c.part);
    }
    const Model* bus = Models::get("CityBus");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->part(""), &bus->whole);
    EXPECT_EQ(bus->part("Sunroof"), nullptr);
}

TEST(Models, ADamagedFileIsRefusedWithWhatIsWrong) {
    test::TempDir dir;
    const std::string bus = (std::filesystem::path(engine::Assets::root()) / "models" / "CityBus.glb").string();
    std::ifstream in(bus, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    const struct {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"empty.glb", "", "bytes, not a model"},
        {"text.glb", std::string(200, 'x'), "not a glTF binary model"},
        {"cut.glb", bytes.substr(0, bytes.size() / 2), "not a glTF binary model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        Model model;
        std::string error;
        EXPECT_FALSE(Models::load_file(path.string(), model, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << "the error names the file: " << error;
    }
    Model model;
    std::string error;
    EXPECT_FALSE(Models::load_file((dir.path() / "absent.glb").string(), model, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(Models, ANameThatLeavesTheModelsFolderIsRefusedAndRemembered) {
    engine::Log::clear_capture();
    EXPECT_EQ(Models::get("../templates/Bus"), nullptr);
    EXPECT_EQ(Models::get("../templates/Bus"), nullptr);
    EXPECT_EQ(engine::Log::count("render: model \"../templates/Bus\" is not a plain model name"), 1);
}

using test::RenderTest;

TEST_F(RenderTest, AModelPartDrawsWithItsOwnPictureAndAnUnknownPartIsReported) {
    sun({-1.0f, -0.5f, 0.0f});
    // The wheel, seen side-on from a metre and a half: its dark tyre round a light rim.
    engine::Node* n = scene().create("wheel");
    auto* r = n->add_component<engine::MeshRenderer>();
    r->mesh = "CityBus/Wheel";
    engine::Node* m = scene().create("missing");
    m->add_component<engine::MeshRenderer>()->mesh = "CityBus/Sunroof";
    engine::Camera* eye = camera({1.5f, 0, 0}, {0, 0, 0});
    engine::Picture image = frame();
    frames(1);
    const glm::ivec2 rim_at = pixel_of(eye, {0.3f, 0.25f, 0}), tyre_at = pixel_of(eye, {0.3f, 0.47f, 0});
    const glm::vec4 rim = image.mean(rim_at.x, rim_at.y, 1);
    const glm::vec4 tyre = image.mean(tyre_at.x, tyre_at.y, 1);
    EXPECT_GT(rim.r, tyre.r + 0.2f) << "rim " << rim.r << ", tyre " << tyre.r;
    EXPECT_LT(tyre.r, 0.2f);
    EXPECT_EQ(engine::Log::count("render: model \"CityBus\" has no part \"Sunroof\""), 1);
    EXPECT_EQ(engine::Log::count("render: /missing#MeshRenderer: unknown mesh \"CityBus/Sunroof\" (box, plane, "
                                 "cylinder, sphere, capsule, cone, quad or a model of assets/models); not drawn"),
              1);
}

} // namespace
