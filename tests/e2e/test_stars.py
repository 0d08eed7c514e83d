"""Stars on shipped maps: a stroke within the par wins all three and they survive a
restart; the level map replays an earlier level without moving the level reached, and
losing a replay changes no progress; the last level says so and opens the map."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

with open("assets/config/asset_manager.json") as f:
    LEVELS = json.load(f)["levels"]


def load(path):
    with open(path) as f:
        return json.load(f)


def lead(stroke):
    """The stroke as the level checker plays it: one timed from the load waits for its
    moment itself, any other begins ten frames in."""
    return [stroke] if "release" in stroke else [{"frames": 10}, stroke]


def finale():
    return [{"until": "tapScreen", "timeout": 30}, {"taps": 80, "every": 3}, {"until": "winPanel", "timeout": 30}]


dirs = []

# map4 with the stroke its par was measured on: within the par, with time to spare.
m4 = LEVELS.index("maps/map4.json")
par = load("assets/maps/map4.ink.json")
won, d = play.run({"record": {"CurrentLevel": m4, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [], "isPlaying": True},
                   "steps": lead(par["stroke"]) + finale() + [{"wait": 2}]})
dirs.append(d)
stroke = won["map"]["stroke"]
play.check(won["map"]["inkPar"] == par["inkPar"], "the level reads the par beside map4: %s" % won["map"]["inkPar"])
play.check(0 < stroke["acceptedInk"] <= par["inkPar"], "the stroke is within the par: %s of %s" % (stroke["acceptedInk"], par["inkPar"]))
left = [l for l in won["log"] if l.startswith("Left points: ")]
play.check(left and left[0] == "Left points: %d" % par["inkPar"], "the ink bar starts full: %s" % left[:1])
play.check(len(left) > 5 and int(left[-1].split(": ")[1]) == par["inkPar"] - stroke["acceptedInk"],
           "and counts the stroke down to what is left: %s" % left[-1:])
play.check(won["userData"]["LevelStars"][m4] == 3, "three stars stored: %s" % won["userData"]["LevelStars"])
caption = "INK %d/%d" % (stroke["acceptedInk"], par["inkPar"])
play.check("WIN" in won["texts"] and caption in won["texts"], "the panel says what each star was for: %s" % won["texts"])
again, _ = play.run({"steps": [{"frames": 5}]}, data_dir=d)
play.check(again["userData"]["LevelStars"][m4] == 3, "after a restart map4 still has three stars: %s" % again["userData"]["LevelStars"])

# From level 10, the map replays level 2: paid as a win, its stars kept, level 10 stays.
two = load("assets/maps/%s" % os.path.basename(LEVELS[1]).replace(".json", ".solution.json"))
opened = [{"frames": 5}, {"press": "OnClick_Levels"}, {"frames": 5}]
scroll = [{"swipe": [[0.5, 0.25], [0.5, 0.85]], "moves": 12}, {"frames": 40}] * 3
replay, d = play.run({"record": {"CurrentLevel": 9, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [], "Gold": 0},
                      "network": "reachable",
                      "steps": opened + scroll +
                      [{"until": "button:OnClick_PlayLevel_2", "timeout": 1}, {"press": "OnClick_PlayLevel_2"},
                       ] + lead(two) + finale() + [{"press": "OnClick_NoThanks"}, {"frames": 30}]})
dirs.append(d)
ud = replay["userData"]
play.check(ud["CurrentLevel"] == 9, "the replay leaves CurrentLevel at 9: %s" % ud["CurrentLevel"])
play.check(ud["Gold"] == 100, "and pays as a win does: %s" % ud["Gold"])
play.check(len(ud["LevelStars"]) > 1 and ud["LevelStars"][1] >= 1, "level 2 has its stars: %s" % ud["LevelStars"])
play.check(replay["screens"]["levelMap"] and replay["map"]["index"] == 9,
           "back on the map, with level 10 laid out behind it: %s %s" % (replay["screens"], replay["map"]["index"]))

# From level 10, level 2 replayed and lost: no progress moves. Map2 has no guard, so the
# stroke loses to the clock: it runs up and down the right lane three times before
# turning to the toilet, a walk longer than the level's twelve seconds.
PROGRESS = ("CurrentLevel", "Gold", "LevelStars", "UnlockedSkinIds", "CanUnlockSkinIds", "CurrentSkinProcess",
            "CurrentSkinProcessId", "freeSkinWins", "hints", "bombItems", "freezeItems", "disableTraps", "invisibleBoxes")
dawdle = {"stroke": ["start", [3.8, -23], [3.8, -18], [3.8, -24], [3.8, -18], [3.8, -24], [3.8, -18], [1, -14.5],
                     "finish"], "pace": 6}
before = {"CurrentLevel": 9, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [], "Gold": 40, "LevelStars": [3, 2, 1, 1, 1, 1, 1, 1, 1]}
lose_replay = opened + scroll + [{"until": "button:OnClick_PlayLevel_2", "timeout": 1}, {"press": "OnClick_PlayLevel_2"},
                                 {"frames": 10}, dawdle, {"until": "losePanel", "timeout": 40}, {"frames": 30}]
lost, d = play.run({"record": before, "network": "reachable", "steps": lose_replay})
dirs.append(d)
play.check(lost["map"]["name"] == "Map2" and lost["character"]["playerState"] == "Lose",
           "level 2 is lost on the clock: %s %s" % (lost["map"]["name"], lost["character"]["playerState"]))
kept = json.loads(play.stored(d))
moved = {k: (before.get(k), kept.get(k)) for k in PROGRESS if k in before and kept.get(k) != before[k]}
play.check(not moved, "the lost replay changes no progress in the save: %s" % moved)
# Then the lose panel's replay, and home from the pause menu.
home, d = play.run({"record": before, "network": "reachable", "steps": lose_replay + [
    {"press": "OnClick_Replay"}, {"frames": 30}, {"press": "OnClick_Pause"}, {"frames": 5}, {"press": "OnClick_Home"},
    {"frames": 30}]})
dirs.append(d)
play.check(home["userData"]["CurrentLevel"] == 9 and "LEVEL 10" in home["texts"],
           "home after it, the main screen offers level 10 still: %s %s" % (home["userData"]["CurrentLevel"], home["texts"]))
play.check({k: home["userData"].get(k) for k in PROGRESS} == {k: kept.get(k) for k in PROGRESS},
           "and nothing moved on the way there: %s" % {k: home["userData"].get(k) for k in PROGRESS})

# The last level: the panel says the game is done and the next screen is the map.
last = len(LEVELS) - 1
ref = load("assets/maps/%s" % os.path.basename(LEVELS[last]).replace(".json", ".solution.json"))
done, d = play.run({"record": {"CurrentLevel": last, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [], "isPlaying": True},
                    "network": "reachable",
                    "steps": lead(ref) + finale() + [{"wait": 1}]})
dirs.append(d)
play.check("ALL LEVELS DONE!" in done["texts"], "the last win says so: %s" % done["texts"])
done2, d = play.run({"record": {"CurrentLevel": last, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [], "isPlaying": True},
                     "network": "reachable",
                     "steps": lead(ref) + finale() + [{"press": "OnClick_NoThanks"}, {"frames": 30}]})
dirs.append(d)
play.check(done2["userData"]["CurrentLevel"] == last, "the level stays the last: %s" % done2["userData"]["CurrentLevel"])
play.check(done2["screens"]["levelMap"] and any("FINISHED EVERY LEVEL" in t for t in done2["texts"]),
           "and the map opens saying every level is done: %s" % done2["texts"])
play.cleanup(*dirs)
play.finish("stars")
