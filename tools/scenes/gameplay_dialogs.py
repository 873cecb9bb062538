"""The gameplay scene's dialogs: objective, controls, pause, complete, fail, time up,
fuel and rating; on top of everything the controls help."""
from scene_kit import ICON, GREEN, BLUE, GREY, rect, stretch, text, call, button, dialog
from gameplay_hud import COMFORT

OBJECTIVE = "Drive to the station bay, open the door for the passengers, then take them to the final stop."


def typed_objective(objective):
    """The objective's body is typed out letter by letter when the dialog first opens."""
    body = objective["children"][0]["children"][1]
    assert body["name"] == "Body"
    body["components"][1]["text"] = ""
    body["components"].append({"type": "TextTyping", "text": "/Canvas/ObjectiveDialoge/Panel/Body#Text",
                               "textSpeed": 0.03, "message": OBJECTIVE})
    return objective


def controls_help(owner):
    """A full-screen overlay of three columns; a tap anywhere on it closes it. `owner` is
    the node whose ControlsHelp fills the columns and opens it."""
    def column(name, x, icon, title):
        return {"name": name, "components": [rect([0.5, 0], [x, 110], [390, 500], [0.5, 0])],
                "children": [text("Title", icon + "  " + title, 30, rect([0, 0], [0, 0], [390, 44], [0, 0]),
                                  (1, 0.85, 0.3, 1), "middle_left"),
                             text("Lines", "", 21, rect([0, 0], [0, 54], [390, 480], [0, 0]),
                                  align="upper_left")]}
    return {"name": "ControlsHelp", "active": False,
            "components": [stretch(), {"type": "Image", "color": [0.03, 0.05, 0.08, 0.95]},
                           {"type": "Button", "on_click": [call("Hide", target=owner + "#ControlsHelp")]}],
            "children": [
                text("Title", ICON["question"] + "  Controls", 40, rect([0, 0], [40, 40], [500, 56], [0, 0]),
                     (1, 0.85, 0.3, 1), "middle_left"),
                column("Keyboard", -410, ICON["keyboard"], "Keyboard"),
                column("Controller", 0, ICON["gamepad"], "Controller"),
                column("Touch", 410, ICON["hand"], "Touch"),
                text("Close", "F1, the " + ICON["question"] + " button or a tap anywhere closes this", 22,
                     rect([0.5, 1], [0, -16], [800, 34], [0.5, 1]), (0.75, 0.8, 0.85, 1)),
            ]}


def help_button(owner):
    return button("Help", rect([1, 0], [-16, 16], [96, 96], [1, 0]), ICON["question"], BLUE, 32,
                  click=[call("Toggle", target=owner + "#ControlsHelp")])


def dialogs():
    ok = [call("feedBack", "self")]
    fail_reason = text("Reason", "", 30, rect([0.5, 0], [0, 200], [600, 50], [0.5, 0]), (1, 0.5, 0.4, 1))
    # What the level paid, then the new total beside its label.
    earned = text("Earned", "", 24, rect([0.5, 0], [0, 190], [600, 30], [0.5, 0]), (0.85, 0.9, 0.95, 1))
    total_label = text("TotalLabel", "Your cash", 26, rect([0.5, 0], [-130, 220], [240, 44], [0.5, 0]),
                       (0.75, 0.8, 0.85, 1), "middle_right")
    total = text("TotalCash", "", 40, rect([0.5, 0], [90, 220], [200, 44], [0.5, 0]), (0.45, 0.9, 0.35, 1),
                 "middle_left")
    # The stars this run earned sit on the panel's top edge; under the title, the run's fuel
    # and the level's best, with what the missing stars ask for.
    stars = {"name": "Stars", "components": [rect([0.5, 0], [0, -58], [300, 84], [0.5, 0]),
                                             {"type": "Image", "color": [0.1, 0.14, 0.2, 0.94], "corner_radius": 36}],
             "children": [text("Star%d" % (i + 1), ICON["star"], 64 if i == 1 else 52,
                               rect([0.5, 0.5], [(i - 1) * 92, -8 if i == 1 else 4], [84, 84], [0.5, 0.5]),
                               (1, 1, 1, 0.22)) for i in range(3)]}
    best = text("Best", "", 22, rect([0.5, 0], [0, 104], [660, 64], [0.5, 0]), (0.85, 0.9, 0.95, 1))
    return [
        typed_objective(dialog("ObjectiveDialoge", "Objective", OBJECTIVE,
                               [("Ok", ICON["check"] + " OK", [call("objectiveok")], GREEN)])),
        dialog("ControlDialoge", "Controls", "How do you want to steer?",
               [("Buttons", ICON["hand"] + " Buttons", [call("ButtonControl")], BLUE),
                ("Tilt", ICON["mobile"] + " Tilt", [call("TiltControl")], BLUE),
                ("Wheel", ICON["circle"] + " Wheel", [call("SteeringControl")], BLUE)]),
        dialog("PauseDialoge", "Paused", "",
               [("Resume", ICON["play"] + " Resume", [call("ResumeButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Restart", [call("RestartButtonClicked", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)],
               extra=[help_button(COMFORT)]),
        dialog("LevelCompDialog", "Level complete!", "",
               [("Next", ICON["forward"] + " Next", [call("NextLevelButtonClicked", "self")], GREEN),
                ("Restart", ICON["refresh"] + " Again", [call("LevelCompleteRestart", "self")], BLUE),
                ("Menu", ICON["home"] + " Menu", [call("MainMenuClicked", "self")], GREY)],
               extra=[earned, total_label, total, stars, best]),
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
    ] + [controls_help(COMFORT)]
