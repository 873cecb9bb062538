#include "game/guide/bay_hint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

/// Below this the bus counts as stopped: the advice to pull forward or straighten up waits
/// for it, so a bus still rolling in is not told to do what it is doing.
constexpr float k_nearly_stopped_kmh = 5.0f;
/// A slant beyond this many degrees is what keeps a bus that is far enough in out of a corner.
constexpr float k_slant_degrees = 4.0f;
/// Farther than this to one side of the bay, or at a wider angle to it, the bus is not parking here.
constexpr float k_beside_metres = 4.0f;
constexpr float k_across_degrees = 50.0f;
/// How far short of the bay, or past it, the advice still reaches.
constexpr float k_short_metres = 6.0f;
constexpr float k_past_metres = 15.0f;

std::string missed_words(const std::array<BayCornerSpot, 4>& corners, const std::array<bool, 4>& missed,
                         glm::vec2 centre, glm::vec2 fwd, glm::vec2 right) {
    std::vector<std::string> names;
    int front = 0, rear = 0, left = 0, right_side = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (!missed[i]) continue;
        const glm::vec2 d = corners[i].at - centre;
        const bool is_front = glm::dot(d, fwd) > 0, is_left = glm::dot(d, right) < 0;
        (is_front ? front : rear) += 1;
        (is_left ? left : right_side) += 1;
        names.push_back(std::string(is_front ? "front " : "rear ") + (is_left ? "left" : "right"));
    }
    if (names.size() == 2) {
        if (front == 2) return "both front corners";
        if (rear == 2) return "both rear corners";
        if (left == 2) return "both left corners";
        if (right_side == 2) return "both right corners";
    }
    if (names.size() == 4) return "all 4 corners";
    if (names.size() == 3) return "3 corners";
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out + (names.size() == 1 ? " corner" : " corners");
}

} // namespace

BayHint bay_hint(const std::array<BayCornerSpot, 4>& corners, glm::vec2 bay_forward, const BusFootprint& bus,
                 float speed_kmh) {
    BayHint hint;
    if (glm::length(bay_forward) < 1e-5f || glm::length(bus.forward) < 1e-5f) return hint;
    const glm::vec2 fwd = glm::normalize(bay_forward);
    const glm::vec2 right{-fwd.y, fwd.x};
    glm::vec2 centre{0.0f};
    for (const BayCornerSpot& c : corners) centre += c.at / 4.0f;
    float front_edge = -1e9f, rear_edge = 1e9f, half_width = 0;
    // How far the bus may stand to one side of the middle and still reach over the markers.
    float side_room = 1e9f;
    for (const BayCornerSpot& c : corners) {
        const float a = glm::dot(c.at - centre, fwd);
        const float s = std::abs(glm::dot(c.at - centre, right));
        front_edge = std::max(front_edge, a - c.half);
        rear_edge = std::min(rear_edge, a + c.half);
        half_width = std::max(half_width, s + c.half);
        side_room = std::min(side_room, bus.half_width + c.half - s);
    }

    const glm::vec2 bus_fwd = glm::normalize(bus.forward);
    const glm::vec2 bus_right{-bus_fwd.y, bus_fwd.x};
    const float slant = glm::degrees(std::atan2(glm::dot(bus_fwd, right), glm::dot(bus_fwd, fwd)));
    const float along = glm::dot(bus.centre - centre, fwd);
    const float side = glm::dot(bus.centre - centre, right);
    // Not parking here: across the bay, well to one side, far short of it or far past it.
    if (std::abs(slant) > k_across_degrees || std::abs(side) > half_width + k_beside_metres) return hint;
    const float need_forward = front_edge - (along + bus.half_length);
    const float need_back = (along - bus.half_length) - rear_edge;
    if (need_forward > bus.half_length * 2 + k_short_metres || need_back > k_past_metres) return hint;

    // A corner counts when the bus's outline reaches over its marker, as the trigger senses it.
    bool all = true;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 rel = corners[i].at - bus.centre;
        const float lon = glm::dot(rel, bus_fwd), lat = glm::dot(rel, bus_right);
        const float h = corners[i].half;
        hint.missed[i] = !(std::abs(lon) <= bus.half_length + h && std::abs(lat) <= bus.half_width + h);
        all = all && !hint.missed[i];
    }
    if (all) {
        hint.advice = BayAdvice::Covered;
        return hint;
    }
    const bool stopped = std::abs(speed_kmh) < k_nearly_stopped_kmh;
    if (need_back > 0.0f) {
        hint.advice = BayAdvice::BackUp;
        hint.metres = need_back;
    } else if (!stopped) {
        return hint;
    } else if (need_forward > 0.0f) {
        hint.advice = BayAdvice::PullForward;
        hint.metres = need_forward;
    } else if (std::abs(slant) > k_slant_degrees) {
        hint.advice = BayAdvice::StraightenUp;
    } else {
        // Straight and far enough in, but off to one side: the corners of that side are missed.
        hint.advice = side > 0 ? BayAdvice::SteerLeft : BayAdvice::SteerRight;
    }

    const std::string what = missed_words(corners, hint.missed, centre, fwd, right);
    const int metres = std::max(1, static_cast<int>(std::ceil(hint.metres)));
    // Moving along the bay will not do when the bus is off to one side as well.
    std::string across;
    if ((hint.advice == BayAdvice::PullForward || hint.advice == BayAdvice::BackUp) && std::abs(side) > side_room) {
        const int aside = std::max(1, static_cast<int>(std::ceil(std::abs(side) - side_room)));
        across = ", " + std::to_string(aside) + " m " + (side > 0 ? "LEFT" : "RIGHT");
    }
    // Short enough to read at a glance between the gauges: what to do first, then what is missed.
    switch (hint.advice) {
    case BayAdvice::BackUp:
        hint.line = "BACK UP " + std::to_string(metres) + " m" + across + ": " + (across.empty() ? "past the bay, " : "") +
                    what + " missed";
        break;
    case BayAdvice::PullForward:
        hint.line = "PULL FORWARD " + std::to_string(metres) + " m" + across + ": " + what + " missed";
        break;
    case BayAdvice::StraightenUp: hint.line = "STRAIGHTEN UP: " + what + " missed"; break;
    case BayAdvice::SteerLeft:
    case BayAdvice::SteerRight:
        hint.line = std::string(hint.advice == BayAdvice::SteerLeft ? "TOO FAR RIGHT: " : "TOO FAR LEFT: ") + what +
                    " missed, back up";
        break;
    case BayAdvice::None:
    case BayAdvice::Covered: break;
    }
    return hint;
}

} // namespace game
