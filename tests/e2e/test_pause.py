"""The pause menu, played through the real game: the pause button (or the back key)
stops the level where it stands, resume carries on, restart and home reload the level
scene and change no progress; the button is mirrored for left-handed players."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

RECORD = {"isPlaying": True, "UnlockedSkinIds": [0], "Gold": 340, "CurrentLevel": 0, "lostTime": 2, "hints": 1}
WALK = [{"frames": 10}, {"stroke": ["start", "finish"], "step": 0.25}, {"wait": 1.2}]
dirs = []


def run(steps, record=RECORD, settings=None):
    script = {"record": record, "steps": steps}
    if settings:
        script["settings"] = settings
    dump, d = play.run(script)
    dirs.append(d)
    return dump


# The walk stands still and the clock stops while the menu is open, whether it stays
# open 0.4 s or 3 s; it was opened by the button or by the back key.
short = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 0.4}])
long = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 3}])
keyed = run(WALK + [{"key": "back"}, {"wait": 3}])
play.check(short["screens"].get("pause") and long["screens"].get("pause") and keyed["screens"].get("pause"),
           "the pause menu is up: %s %s" % (long["screens"], keyed["screens"]))
play.check(short["character"]["position"] == long["character"]["position"],
           "the walk holds its place: %s, %s" % (short["character"]["position"], long["character"]["position"]))
play.check(short["map"]["timeLimit"] == long["map"]["timeLimit"],
           "the time left holds: %s, %s" % (short["map"]["timeLimit"], long["map"]["timeLimit"]))
play.check(short["character"]["playerState"] == "Run", "mid-walk: %s" % short["character"])
for b in ("OnClick_Resume", "OnClick_Restart", "OnClick_Settings", "OnClick_Home"):
    play.check(b in long["buttons"], "the menu offers %s: %s" % (b, long["buttons"]))
play.check("OnClick_Pause" not in long["buttons"], "no second pause behind the menu")

# Resume: the walk goes on and the level is won as without the pause; the back key
# closes the menu as resume does.
resumed = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 2}, {"press": "OnClick_Resume"},
                      {"until": "win", "timeout": 20}])
play.check(resumed["character"]["playerState"] == "Win", "after resume the walk wins: %s" % resumed["character"])
backed = run(WALK + [{"key": "back"}, {"wait": 1}, {"key": "back"}, {"wait": 0.5}])
play.check(not backed["screens"].get("pause"), "the back key closes the menu: %s" % backed["screens"])

# Settings opens over the menu; closing it leaves the menu.
settings = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 0.5}, {"press": "OnClick_Settings"},
                       {"until": "settings", "timeout": 2}, {"wait": 0.5}])
play.check(settings["screens"]["settings"] and settings["screens"].get("pause"), "settings over the menu: %s"
           % settings["screens"])

# Restart reloads straight into play with a fresh clock; home reloads to the main screen.
# Neither changes the player's progress.
restart = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 0.5}, {"press": "OnClick_Restart"}, {"frames": 10}])
play.check(restart["screens"]["inGame"] and not restart["screens"].get("pause"), "restart: in play: %s"
           % restart["screens"])
fresh = run([{"frames": 5}])
play.check(restart["character"]["gameState"] == "NotStart" and restart["map"]["timeLimit"] == fresh["map"]["timeLimit"],
           "restart: the level starts over: %s, %s s" % (restart["character"], restart["map"]["timeLimit"]))
home = run(WALK + [{"press": "OnClick_Pause"}, {"wait": 0.5}, {"press": "OnClick_Home"}, {"frames": 10}])
play.check(home["screens"]["main"], "home: the main screen: %s" % home["screens"])
for dump, what in ((restart, "restart"), (home, "home")):
    rec = dump["userData"]
    for k in ("Gold", "CurrentLevel", "lostTime", "hints", "UnlockedSkinIds"):
        play.check(rec[k] == RECORD[k], "%s keeps %s: %s" % (what, k, rec[k]))
    play.check(not dump["app"]["paused"], "%s: the game runs" % what)

# Left-handed: the pause button moves to the other side of the screen.
left = run([{"frames": 5}], settings={"LEFT_HANDED": 1})
at = fresh["buttonCentres"].get("OnClick_Pause"), left["buttonCentres"].get("OnClick_Pause")
play.check(at[0] and at[1] and at[0][0] > 0.5 > at[1][0] and abs(at[0][0] + at[1][0] - 1) < 0.01,
           "left-handed mirrors the pause button: %s" % (at,))
play.cleanup(*dirs)
play.finish("pause")
