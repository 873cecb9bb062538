"""The gameplay scene's dialogs: objective, controls, pause, complete, fail, time up,
fuel and rating."""
from scene_kit import ICON, GREEN, BLUE, GREY, rect, text, call, dialog


def dialogs():
    ok = [call("feedBack", "self")]
    fail_reason = text("Reason", "", 30, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]), (1, 0.5, 0.4, 1))
    total = text("TotalCash", "", 40, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]), (0.45, 0.9, 0.35, 1))
    return [
        dialog("ObjectiveDialoge", "Objective",
               "Drive to the station bay, open the door for the passengers, then take them to the final stop.",
               [("Ok", ICON["check"] + " OK", [call("objectiveok")], GREEN)]),
        dialog("ControlDialoge", "Controls", "How do you want to steer?",
               [("Buttons", ICON["hand"] + " Buttons", [call("ButtonControl")], BLUE),
                ("Tilt", ICON["mobile"] + " Tilt", [call("TiltControl")], BLUE),
                ("Wheel", ICON["circle"] + " Wheel", [call("SteeringControl")], BLUE)]),
        dialog("PauseDialoge", "Paused", "",
               [("Resume", ICON["play"] + " Resume", [call("ResumeButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)]),
        dialog("LevelCompDialog", "Level complete!", "The passengers are home. Well driven.",
               [("Next", ICON["forward"] + " Next", [call("NextLevelButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Again", [call("LevelCompleteRestart", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)], extra=[total]),
        dialog("LevelFailDialog", "Level failed", "",
               [("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)], extra=[fail_reason]),
        dialog("TimeUpDialog", "Time up", "The clock ran out.",
               [("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)]),
        dialog("FuelDialoge", "Fuel", "Fuel is low: find the pump.",
               [("No", ICON["times"] + " Close", [call("FuelDialogeNo")], GREY)],
               extra=[text("Warning", "Refuel soon!", 30, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]),
                           (1, 0.6, 0.2, 1))]),
        dialog("RateUsDialoge", "Enjoying the ride?", "Tell us what you think.",
               [("Like", ICON["star"] + " I like it", [call("RateUs_IlikeIt")], GREEN),
                ("NotNow", "Not now", [call("RateUs_NotNow")], GREY)]),
    ]
