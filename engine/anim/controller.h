#pragma once

// Animator controller files, assets/animators/<name>.json, read and checked in full before
// any animator uses them:
//
//   { "parameters": { "iswalk": false, "isidle": true },
//     "layers": [
//       { "name": "Base", "entry": "Idle",
//         "states": [
//           { "name": "Idle", "length": 2.0, "loop": true,
//             "tracks": [
//               { "node": "Hips/Spine", "rotation": [[0, [0, 0, 0]], [1, [4, 0, 0]], [2, [0, 0, 0]]] },
//               { "node": "", "component": "Light", "field": "intensity", "keys": [[0, 1.0], [2, 0.3]] } ] }
//               ],
//         "transitions": [
//           { "from": "any", "to": "Walk", "when": { "iswalk": true }, "blend": 0.2 },
//           { "from": "Open", "to": "Closed", "exit_time": 1.0 } ] } ] }
//
// A track keys the local "position", "rotation" (Euler degrees) or "scale" of a node below
// the animator's node ("" is that node itself), or one float field of one of its components
// by registered type and field name. Keys are [seconds, value] with rising times inside the
// state's length; with "relative": true they are offsets from the pose the scene gave the
// node. Layer 0 owns every channel its states key: a channel its current state
// leaves out goes back to its pose at bind time. Higher layers override only what their
// current state keys.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// What a track drives.
enum class TrackTarget { Position, Rotation, Scale, Field };

/// Keyframes of one channel. Only the value list that fits the target is filled.
struct Track {
    std::string node; ///< path below the animator's node; "" for the node itself
    TrackTarget target = TrackTarget::Position;
    std::string component; ///< registered type name, for field tracks
    std::string field;     ///< float field of that component, for field tracks
    std::vector<float> times;
    std::vector<glm::vec3> vectors;   ///< position and scale keys
    std::vector<glm::quat> rotations; ///< rotation keys
    std::vector<float> floats;        ///< field keys
    /// Keys are offsets from the value at bind time (added, or turned and scaled after it),
    /// so a prop keeps where the scene put it: a door hinge, a wiper, a spinning coin.
    bool relative = false;
    std::string where; ///< "layer "Base" state "Walk" track 2", for errors
};

/// One pose clip of a layer.
struct AnimState {
    std::string name;
    float length = 1.0f; ///< seconds, always above zero
    bool loop = false;
    std::vector<Track> tracks;
};

/// A bool parameter must equal `value`.
struct Condition {
    int parameter = 0;
    bool value = true;
};

/// Leaves `from` (or any other state when `from` is -1) for `to` once every condition
/// holds and, when set, the state's normalised time has reached `exit_time`.
struct Transition {
    int from = -1;
    int to = 0;
    std::vector<Condition> conditions;
    std::optional<float> exit_time;
    float blend = 0.0f; ///< seconds of cross-fade from the old pose
};

struct AnimLayer {
    std::string name;
    std::vector<AnimState> states;
    int entry = 0;
    std::vector<Transition> transitions;

    /// Index of the state of that name, or -1.
    int find_state(std::string_view name) const;
};

struct AnimParameter {
    std::string name;
    bool initial = false;
};

/// A checked controller file, shared by every animator that names it.
class AnimatorController {
public:
    const std::string& name() const { return m_name; }
    /// The file it came from, for messages.
    const std::string& file() const { return m_file; }
    const std::vector<AnimParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimLayer>& layers() const { return m_layers; }
    /// Index of the parameter of that name, or -1.
    int find_parameter(std::string_view name) const;

    /// The controller assets/animators/<name>.json, read once and kept. A bad name or a
    /// broken file logs one error line (the first time only) and gives nullptr.
    static std::shared_ptr<const AnimatorController> load(const std::string& name);
    /// Reads and checks controller text; on a problem returns nullptr and sets `error` to
    /// one line naming `label` and where in the file the problem is.
    static std::shared_ptr<const AnimatorController> parse(const std::string& text, const std::string& name,
                                                           const std::string& label, std::string& error);
    /// Forgets loaded files (after they changed on disk).
    static void clear_cache();

private:
    friend class ControllerReader;
    std::string m_name;
    std::string m_file;
    std::vector<AnimParameter> m_parameters;
    std::vector<AnimLayer> m_layers;
};

} // namespace engine
