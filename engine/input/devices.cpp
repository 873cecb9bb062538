/*
 * Opens SDL's game controllers and accelerometers, keeps their handles in one static record and
 * closes them again. Input::open_devices starts SDL's support and opens the sensors at once, while
 * controllers arrive singly through controller_added, which does nothing before that, and leave
 * through controller_removed. close_devices releases whatever is still open and clears the flags,
 * so that opening can start over.
 */
#include "engine/input/devices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"

namespace engine {

namespace {

struct Devices {
    bool started = false;
    // Remembers a refusal by SDL, so repeated open_devices calls neither try again nor repeat the
    // warning until close_devices clears it.
    bool failed = false;
    std::vector<SDL_GameController*> controllers;
    // Holds the handles to close; accelerometers holds the ids that readings are matched against.
    // An id can be listed without a handle, since accelerometer_opened adds only the id.
    std::vector<SDL_Sensor*> sensors;
    std::vector<SDL_SensorID> accelerometers;
};

Devices& devices() {
    static Devices d;
    return d;
}

void open_accelerometers() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
            devices().sensors.push_back(sensor);
            input_devices::accelerometer_opened(SDL_SensorGetInstanceID(sensor));
        }
    }
}

} // namespace

namespace input_devices {

void controller_added(int device_index) {
    if (!devices().started) return;
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
        Log::warn(std::string("input: could not open game controller ") + std::to_string(device_index) +
                  ": " + SDL_GetError());
        return;
    }
    // Device indices shift as controllers come and go, so the instance id, which stays fixed while
    // a controller is connected, decides whether it is already open.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    auto& pads = devices().controllers;
    bool known = std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (known) {
        SDL_GameControllerClose(pad); // SDL counts opens; drop the extra one
        return;
    }
    // A controller with a motion sensor can stand in for a phone's tilt.
    if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE);
    pads.push_back(pad);
    // SDL may return null for the name, which must not reach std::string.
    const char* name = SDL_GameControllerName(pad);
    Log::info(std::string("input: game controller ") + (name ? name : "(unnamed)"));
}

bool controller_removed(SDL_JoystickID instance) {
    auto& pads = devices().controllers;
    auto it = std::find_if(pads.begin(), pads.end(), [instance](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == instance;
    });
    // Unknown ids are left alone, including those of controllers already closed by close_devices.
    if (it == pads.end()) return false;
    SDL_GameControllerClose(*it);
    pads.erase(it);
    return true;
}

int open_controller_count() {
    return static_cast<int>(devices().controllers.size());
}

void accelerometer_opened(SDL_SensorID instance) {
    auto& ids = devices().accelerometers;
    // Adding the same id twice leaves one entry.
    if (std::find(ids.begin(), ids.end(), instance) == ids.end()) ids.push_back(instance);
}

bool is_open_accelerometer(SDL_SensorID instance) {
    const auto& ids = devices().accelerometers;
    return std::find(ids.begin(), ids.end(), instance) != ids.end();
}

} // namespace input_devices

bool Input::open_devices() {
    Devices& d = devices();
    // A repeated call ends here, so it neither opens sensors twice nor reads the screen's
    // orientation again.
    if (d.started) return true;
    if (d.failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        d.failed = true;
        Log::warn(std::string("input: no game controller support: ") + SDL_GetError());
        return false;
    }
    // Set before the sensors are tried, because they are optional: without them the function still
    // returns true.
    d.started = true;
    // Controllers already plugged in are announced as added devices by the next pump.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
        open_accelerometers();
    else
        Log::info(std::string("input: no sensors: ") + SDL_GetError());
    // A desktop cannot tell and keeps the game's landscape.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        set_screen_turn(
            input_detail::screen_turn_of(SDL_GetDisplayOrientation(0), input_detail::state().screen_turn));
    return true;
}

void Input::close_devices() {
    Devices& d = devices();
    // Handles are closed while their subsystems are still running; the lists are then emptied so
    // that a second call closes nothing twice.
    for (SDL_GameController* pad : d.controllers)
        SDL_GameControllerClose(pad);
    for (SDL_Sensor* sensor : d.sensors)
        SDL_SensorClose(sensor);
    d.controllers.clear();
    d.sensors.clear();
    d.accelerometers.clear();
    if (d.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    d.started = false;
    d.failed = false;
}

int Input::controller_count() {
    return input_devices::open_controller_count();
}

} // namespace engine
