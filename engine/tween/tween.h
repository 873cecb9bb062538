#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenHandle;

/// What a tween does at the end of its way: stop, start over from the start, or run back
/// and forth.
enum class TweenLoop { None, Loop, PingPong };
/// Where a tween's target lies: in the world, or on a canvas (the node's local position,
/// in the canvas's reference pixels).
enum class TweenSpace { World, Canvas };

template <> struct EnumNames<TweenLoop> {
    static constexpr const char* kind = "a loop kind";
    static constexpr std::array list{"none", "loop", "ping_pong"};
};
template <> struct EnumNames<TweenSpace> {
    static constexpr const char* kind = "a space";
    static constexpr std::array list{"world", "canvas"};
};
template <> struct FieldCodec<TweenLoop> : NamedEnumCodec<TweenLoop> {};
template <> struct FieldCodec<TweenSpace> : NamedEnumCodec<TweenSpace> {};

/// Moves its node from where it stands to `to` over `seconds` of game time along an
/// ease curve, then calls `on_complete`. It moves x and y, and z too unless `move_z` is
/// off; an axis it does not move is left to whatever else moves the node.
///
/// In scene files it is a component like any other; in code, Tween::move_to() adds one
/// and hands back a handle. It runs in on_frame, so it follows the time scale and stands
/// while the game is paused. Destroying the node ends its tweens with it.
class Tween : public Component {
    BUSWAY_COMPONENT(Tween)
public:
    /// Where the node ends up.
    glm::vec3 to{0.0f};
    /// Moves z as well as x and y.
    bool move_z = true;
    /// Game seconds from start to end (each way, for a ping-pong).
    float seconds = 1.0f;
    Ease ease = Ease::Linear;
    TweenLoop loop = TweenLoop::None;
    /// Game seconds to wait before setting off; the start is where the node stands then.
    float delay = 0.0f;
    TweenSpace space = TweenSpace::World;
    /// Called on reaching the end of the way: once for a plain tween, at the end of every
    /// round (every leg, for a ping-pong) for a looping one. A gone target is skipped.
    OpCall on_complete;
    /// Plays by itself when the component starts, unless play() or cancel() came first.
    bool play_on_start = true;

    /// Starts afresh (after `delay`) from where the node will stand then.
    void play();
    /// Stops where it is, without the completion call. A tween made by move_to() is removed.
    void cancel();
    /// Waiting out its delay or under way.
    bool is_playing() const { return m_state == State::Waiting || m_state == State::Running; }
    /// A plain tween that has reached its end.
    bool is_finished() const { return m_state == State::Finished; }

    /// Moves `node` to `to` (all three axes) over `seconds`. A move already under way on
    /// the node from an earlier move_to() is cancelled, so two moves never fight.
    static TweenHandle move_to(Node* node, const glm::vec3& to, float seconds, Ease curve = Ease::Linear);
    /// Moves `node`'s x and y to `to`, leaving z as it is.
    static TweenHandle move_to(Node* node, const glm::vec2& to, float seconds, Ease curve = Ease::Linear);
    /// Cancels every tween on `node`.
    static void cancel_all(Node* node);

    void on_start() override;
    void on_frame() override;

private:
    enum class State { Idle, Waiting, Running, Finished };
    friend class TweenHandle;

    static TweenHandle start_move(Node* node, const glm::vec3& to, bool move_z, float seconds, Ease curve);
    glm::vec3 position() const;
    /// Writes the moved axes of `p`, leaving the others as they stand.
    void place(const glm::vec3& p);
    /// The end of the way, from `m_from` with the moved axes set to `to`.
    glm::vec3 end() const;
    /// The end of a leg: the node sits exactly on it, then the completion call. False when
    /// the tween is done or was stopped or restarted from the call.
    bool finish_leg();

    State m_state = State::Idle;
    glm::vec3 m_from{0.0f};
    float m_waited = 0;
    float m_elapsed = 0;
    bool m_forward = true;
    bool m_made_by_code = false; ///< removed when it ends or is cancelled
    bool m_commanded = false;
    unsigned m_plays = 0; ///< bumped by play(), so a completion call may restart the tween
};

/// A tween started from code. It stays valid after the tween ends or its node is
/// destroyed; it then does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(Tween* tween) : m_tween(tween) {}

    TweenHandle& loop(TweenLoop kind);
    TweenHandle& delay(float seconds);
    TweenHandle& space(TweenSpace where);
    /// At the end, calls operation `op` on the first component of `target` that has it,
    /// with `arg` when the operation takes a node. A target without such an operation is
    /// logged and no call is made.
    TweenHandle& on_complete(Node* target, std::string_view op, Node* arg = nullptr);
    /// Stops and removes the tween; nothing when it is already gone.
    void cancel();
    /// Waiting out its delay or under way.
    bool running() const;
    /// The tween, or nullptr once it is gone.
    Tween* get() const { return m_tween.get(); }

private:
    Ref<Tween> m_tween;
};

} // namespace engine
