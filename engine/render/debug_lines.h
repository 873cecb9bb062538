#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// One coloured segment of the debug view, in world space.
struct DebugSegment {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec3 color;
};

/// The debug view: lines another module supplies (physics shapes, contacts) drawn over the
/// scene while the view is on (F3 in a windowed run). The renderer knows no physics; the
/// program joins the two with set_source.
class DebugLines {
public:
    using Source = std::function<void(std::vector<DebugSegment>& out)>;
    /// The supplier of each frame's lines (nullptr: none).
    static void set_source(Source source);
    static void set_visible(bool on);
    static bool visible();
    /// This frame's lines when the view is on; empty otherwise.
    static const std::vector<DebugSegment>& collect();
};

} // namespace engine
