#pragma once

#include <string>

namespace game::keys {

// Every key the game keeps in the stored settings. All are ints except "tiltsens".
inline constexpr const char* cash = "cash";
inline constexpr const char* vehicle = "vehicle";
inline constexpr const char* levels_unlocked = "LevelsUnlocked";
inline constexpr const char* challenge_levels_unlocked = "ChallengeModeLevelsUnlocked";
inline constexpr const char* first_time_reward = "FirstTimeReward";
inline constexpr const char* sounds = "sounds";
inline constexpr const char* music = "music";
inline constexpr const char* shadows = "shadows";
inline constexpr const char* tilt_sensitivity = "tiltsens";
inline constexpr const char* transmission = "transmission";
inline constexpr const char* gdpr_policy = "GDPRPolicy";

/// "vehicle" + N + "lock": 1 when bus N is owned (N in plain decimal).
inline std::string vehicle_lock(int bus) { return "vehicle" + std::to_string(bus) + "lock"; }

} // namespace game::keys
