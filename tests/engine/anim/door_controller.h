/*
 * Holds the door controller as JSON text, which tests write to a file for an Animator or parse and
 * damage directly.
 */
#pragma once

// A small controller shared by the animator tests: a door leaf that slides open and shut,
// and can jam from any state.

namespace test {

// Tests pick entries by position as well as by name: states 0 and 1 must stay Closed and Opening,
// and transition 1 must stay Closed to Opening. The frame counts in the animator tests rest on the
// 0.5 s slides, and the expected leaf positions on the keys at x 0 and x 1.
inline constexpr const char* door_controller = R"({
  "parameters": { "dooropen": false, "doorclose": false, "jam": false },
  "layers": [ {
    "name": "Base", "entry": "Closed",
    "states": [
      { "name": "Closed", "length": 1, "loop": true, "tracks": [ { "node": "Leaf", "position": [[0, [0, 0, 0]]] } ] },
      { "name": "Opening", "length": 0.5,
        "tracks": [ { "node": "Leaf", "position": [[0, [0, 0, 0]], [0.5, [1, 0, 0]]] } ] },
      { "name": "Open", "length": 2, "loop": true, "tracks": [ { "node": "Leaf", "position": [[0, [1, 0, 0]]] } ] },
      { "name": "Closing", "length": 0.5,
        "tracks": [ { "node": "Leaf", "position": [[0, [1, 0, 0]], [0.5, [0, 0, 0]]] } ] },
      { "name": "Jammed", "length": 1, "loop": true, "tracks": [ { "node": "Frame", "rotation": [[0, [0, 0, 5]]] } ] }
    ],
    "transitions": [
      { "from": "any", "to": "Jammed", "when": { "jam": true } },
      { "from": "Closed", "to": "Opening", "when": { "dooropen": true } },
      { "from": "Opening", "to": "Open", "exit_time": 1 },
      { "from": "Opening", "to": "Closing", "when": { "doorclose": true } },
      { "from": "Open", "to": "Closing", "when": { "doorclose": true } },
      { "from": "Closing", "to": "Closed", "exit_time": 1 },
      { "from": "Jammed", "to": "Closed", "when": { "jam": false } }
    ] } ] })";

} // namespace test
