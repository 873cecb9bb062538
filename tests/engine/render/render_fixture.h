#pragma once

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "support/engine_fixture.h"
#include "support/window_mode.h"

namespace test {

/// An engine with a real window and GL context (the offscreen driver in CI). Tests skip
/// with the reason when no GL context can be had here.
class RenderTest : public EngineTest {
protected:
    static constexpr int width = 320;
    static constexpr int height = 240;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Quality::set_level(engine::Quality::default_level);
        const engine::RunMode mode = test::window_mode(width, height, data_dir().path());
        m_render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
        if (!m_render->has_window()) GTEST_SKIP() << "no GL context in this environment: " << m_render->error();
    }

    engine::RenderSubsystem& render() { return *m_render; }

    /// Runs one frame and returns what it showed.
    engine::Picture frame() {
        m_render->capture_next_frame();
        frames(1);
        return *m_render->captured();
    }

    /// Where a world point shows on the screen through `camera`, in image pixels (top row 0).
    glm::ivec2 pixel_of(engine::Camera* camera, const glm::vec3& world) {
        engine::View v = camera->make_view(width, height);
        glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width), static_cast<int>((0.5f - ndc.y * 0.5f) * height)};
    }

    /// A camera at `position` looking at `target`.
    engine::Camera* camera(const glm::vec3& position, const glm::vec3& target, const std::string& name = "Camera") {
        engine::Node* n = scene().create(name);
        n->set_local_position(position);
        n->set_local_rotation(glm::quatLookAt(glm::normalize(target - position), glm::vec3(0, 1, 0)));
        return n->add_component<engine::Camera>();
    }
    engine::MeshRenderer* part(engine::MeshKind mesh, const glm::vec3& position, const glm::vec3& size,
                               const glm::vec3& color) {
        engine::Node* n = scene().create(engine::to_string(mesh));
        n->set_local_position(position);
        n->set_local_scale(size);
        auto* r = n->add_component<engine::MeshRenderer>();
        r->mesh = engine::to_string(mesh);
        r->color = glm::vec4(color, 1.0f);
        return r;
    }
    /// The sun, shining along `direction`.
    engine::Light* sun(const glm::vec3& direction) {
        engine::Node* n = scene().create("Sun");
        n->set_local_rotation(glm::quatLookAt(glm::normalize(direction), glm::vec3(0, 1, 0)));
        return n->add_component<engine::Light>();
    }

private:
    engine::RenderSubsystem* m_render = nullptr;
};

} // namespace test
