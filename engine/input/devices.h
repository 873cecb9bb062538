#pragma once

// The input module's own side of SDL's device lists (controllers and sensors).

#include <SDL.h>

namespace engine::input_devices {

/// A controller was plugged in (SDL's device index).
void controller_added(int device_index);
/// A controller was unplugged (SDL's instance id); true when it was one of ours.
bool controller_removed(SDL_JoystickID instance);
/// Controllers open now.
int open_controller_count();
/// An accelerometer was opened (SDL's sensor instance id): its readings are gravity.
void accelerometer_opened(SDL_SensorID instance);
/// True when the sensor is one of the accelerometers opened (the only sensors we open).
bool is_open_accelerometer(SDL_SensorID instance);

} // namespace engine::input_devices
