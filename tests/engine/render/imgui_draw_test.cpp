#include <gtest/gtest.h>

#include <imgui.h>

#include "render_fixture.h"

namespace {

// The interface module owns the real ImGui context; here a small one stands in for it.
class ImGuiDrawTest : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        m_context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().Fonts->AddFontDefault();
        ImGui::GetIO().Fonts->Build();
        ImGui::GetIO().DisplaySize = ImVec2(width, height);
    }
    void TearDown() override {
        if (m_context) ImGui::DestroyContext(m_context);
        RenderTest::TearDown();
    }
    ImGuiContext* m_context = nullptr;
};

TEST_F(ImGuiDrawTest, DrawsRectanglesAndTextOverTheScene) {
    camera({0, 0, 0}, {0, 0, -1});
    frame(); // the renderer uploads the font atlas on its first frame
    ASSERT_NE(ImGui::GetIO().Fonts->TexID, ImTextureID{});

    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled({20, 20}, {120, 80}, IM_COL32(255, 0, 255, 255));
    dl->AddRectFilled({150, 150}, {300, 200}, IM_COL32(0, 0, 0, 255));
    dl->AddText(ImGui::GetFont(), 26.0f, {160, 160}, IM_COL32(255, 255, 255, 255), "BUS 42");
    ImGui::Render();
    engine::Picture image = frame();

    glm::vec4 rect = image.mean(70, 50, 5);
    EXPECT_GT(rect.r, 0.95f);
    EXPECT_LT(rect.g, 0.05f);
    EXPECT_GT(rect.b, 0.95f);
    // The glyphs come out white on the black panel: some bright pixels, not all.
    int bright = 0, total = 0;
    for (int y = 155; y < 195; ++y) {
        for (int x = 155; x < 295; ++x) {
            bright += image.at(x, y).r > 128;
            ++total;
        }
    }
    EXPECT_GT(bright, total / 100);
    EXPECT_LT(bright, total / 2);
    // Outside every rectangle the sky shows through.
    EXPECT_GT(image.mean(width - 10, 10, 2).b, 0.5f);
}

} // namespace
