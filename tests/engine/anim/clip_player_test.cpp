/*
 * Checks how a ClipPlayer starts, repeats, ends and stops the states of a controller file used as
 * plain clips. The fixture gives a Walker node an Arm child and a player, and the tests call
 * play() or stop(), run frames and read the arm's position. A state's name serves as the clip's
 * name, and no transitions or parameters are involved.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

using engine::ClipPlayer;
using engine::Node;

class ClipPlayerTest : public test::AnimTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since the scene and the controller writer used below come
        // from it.
        AnimTest::SetUp();
        // Spin moves along x and loops, Wave moves along y and ends after 0.5 s, so the arm's
        // position tells which clip is posing it.
        write_controller("clips", R"({ "layers": [ { "states": [
          { "name": "Spin", "length": 1, "loop": true,
            "tracks": [ { "node": "Arm", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]] } ] },
          { "name": "Wave", "length": 0.5,
            "tracks": [ { "node": "Arm", "position": [[0, [0, 2, 0]], [0.5, [0, 3, 0]]] } ] } ] } ] })");
        Node* n = scene().create("Walker");
        m_arm = n->create_child("Arm");
        m_player = n->add_component<ClipPlayer>();
        m_player->clips = "clips";
    }
    Node* m_arm = nullptr;
    ClipPlayer* m_player = nullptr;
};

TEST_F(ClipPlayerTest, PlayingTheSameClipAgainCarriesOn) {
    EXPECT_FALSE(m_player->is_playing());
    // A walker asks for its walk every frame; the clip must keep moving, not restart.
    for (int i = 0; i < 30; ++i) {
        // Starting over on each call would keep x near 0. Carrying on brings it to 30/60 = 0.5.
        EXPECT_TRUE(m_player->play("Spin"));
        frames(1);
    }
    EXPECT_TRUE(m_player->is_playing("Spin"));
    EXPECT_FALSE(m_player->is_playing("Wave"));
    EXPECT_NEAR(m_arm->local_position().x, 0.5f, 1e-4);
    // Sixty frames are one full turn of the 1 s loop, so the arm is back at the same place.
    frames(60);
    EXPECT_TRUE(m_player->is_playing()) << "a looping clip plays until stopped";
    EXPECT_NEAR(m_arm->local_position().x, 0.5f, 1e-3);
}

TEST_F(ClipPlayerTest, AClipEndsAfterItsLengthAndHoldsItsLastPose) {
    m_player->play("Spin");
    frames(10);
    ASSERT_TRUE(m_player->play("Wave"));
    EXPECT_EQ(m_player->playing(), "Wave");
    // Wave lasts 30 frames: it still plays after 29 and has ended after 31.
    frames(29);
    EXPECT_TRUE(m_player->is_playing());
    frames(2);
    EXPECT_FALSE(m_player->is_playing());
    EXPECT_EQ(m_player->playing(), "");
    EXPECT_EQ(m_arm->local_position(), glm::vec3(0, 3, 0));
    // Played again once ended, it starts over.
    m_player->play("Wave");
    frames(1);
    // One frame into Wave y is at most about 2.03, far from the 3 it was holding.
    EXPECT_LT(m_arm->local_position().y, 2.1f);
}

TEST_F(ClipPlayerTest, StopAndUnknownClips) {
    m_player->play("Spin");
    frames(15);
    m_player->stop();
    // Copied before more frames run, to show that stopping freezes the arm where it is and does
    // not send it back to rest.
    glm::vec3 held = m_arm->local_position();
    frames(15);
    EXPECT_FALSE(m_player->is_playing());
    EXPECT_EQ(m_arm->local_position(), held);

    EXPECT_FALSE(m_player->play("Run"));
    EXPECT_EQ(engine::Log::count("clip player on /Walker: \"clips\" has no clip \"Run\""), 1);
    // The clip set is already in use here, yet the change must count at the very next play().
    m_player->clips = "";
    EXPECT_FALSE(m_player->play("Spin"));
    EXPECT_EQ(engine::Log::count("clip player on /Walker: no clips to play \"Spin\" from"), 1);
}

TEST_F(ClipPlayerTest, PlayOnStartAndTheSceneOperation) {
    Node* n = scene().create("Other");
    n->create_child("Arm");
    auto* p = n->add_component<ClipPlayer>();
    p->clips = "clips";
    p->clip = "Spin";
    p->play_on_start = true;
    frames(1);
    EXPECT_TRUE(p->is_playing("Spin"));
    // Goes through the operation's name, as scene data would, and takes effect before another
    // frame runs.
    p->call("Play", std::string("Wave"));
    EXPECT_TRUE(p->is_playing("Wave"));
    p->call("Stop");
    EXPECT_FALSE(p->is_playing());
}

} // namespace
