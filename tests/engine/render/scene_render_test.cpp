#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using engine::MeshKind;
using test::RenderTest;

TEST_F(RenderTest, RedBoxInFrontOfTheCameraFillsTheMiddle) {
    sun({0.3f, -1.0f, -0.4f});
    camera({0, 1, 5}, {0, 1, 0});
    part(MeshKind::Box, {0, 1, 0}, {2, 2, 2}, {1, 0, 0});
    engine::Image image = frame();
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    glm::vec4 middle = image.mean(width / 2, height / 2, 4);
    EXPECT_GT(middle.r, 0.5f);
    EXPECT_LT(middle.g, 0.15f);
    EXPECT_LT(middle.b, 0.15f);
    // The corners show the sky, not the box.
    glm::vec4 corner = image.mean(3, 3, 2);
    EXPECT_GT(corner.b, corner.r);
}

} // namespace
