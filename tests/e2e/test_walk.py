"""The player's walk on the shipped maps, played through scripted strokes."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

REPLAY = {"isPlaying": True, "UnlockedSkinIds": [0]}  # straight into play, no main screen
with open(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "config", "asset_manager.json")) as f:
    MAP3 = json.load(f)["levels"].index("maps/map3.json")
dirs = []

# start -> finish walks the character to the finish and wins.
won, d = play.run({"record": REPLAY, "steps": [{"frames": 10}, {"stroke": ["start", "finish"], "step": 0.25},
                                               {"until": "over", "timeout": 30}]})
dirs.append(d)
finish = won["map"]["finish"]
pos = won["character"]["position"]
dist = ((pos[0] - finish[0]) ** 2 + (pos[2] - finish[2]) ** 2) ** 0.5
play.check(won["character"]["playerState"] == "Win", "start -> finish wins: %s" % won["character"])
play.check(dist <= 0.32, "the character ends within 0.32 of the finish (%.3f)" % dist)
play.check(won["character"]["gameState"] == "Started", "the accepted path started the game")

# Released outside the finish area: rejected, nothing starts.
start = won["map"]["start"]
short, d = play.run({"record": REPLAY, "steps": [{"frames": 10}, {"stroke": ["start", [start[0], start[2] + 6]]},
                                                 {"wait": 2}]})
dirs.append(d)
play.check(short["character"]["gameState"] == "NotStart", "a stroke released short is rejected")
play.check(short["character"]["playerState"] == "Idle", "and the character stays")
play.check(short["map"]["timeLimit"] == 10, "the clock does not run")

# A stroke starting at the finish is rejected.
back, d = play.run({"record": REPLAY, "steps": [{"frames": 10}, {"stroke": ["finish", "start"]}, {"wait": 2}]})
dirs.append(d)
play.check(back["character"]["gameState"] == "NotStart", "a stroke from the finish is rejected")

# A winding stroke whose walk outlasts the time limit: Lose at the tick after it runs out.
zig = ["start"]
for i in range(12):
    zig.append([3.5 if i % 2 == 0 else -3.5, start[2] + 1 + i * 1.1])
zig.append("finish")
slow, d = play.run({"record": REPLAY, "steps": [{"frames": 10}, {"stroke": zig, "step": 0.25},
                                                {"until": "lose", "timeout": 20}]})
dirs.append(d)
play.check(slow["character"]["playerState"] == "Lose", "the winding walk loses: %s" % slow["character"])
play.check(slow["map"]["timeLimit"] == 0, "the limit ran out: %s" % slow["map"]["timeLimit"])

# Map 3's toilet stays shut until its button is stepped on. A stroke past the button to
# the toilet loses there, and the character steps back clear of the toilet's model,
# still inside the booth, rather than standing in the bowl.
shut, d = play.run({"record": dict(REPLAY, CurrentLevel=MAP3), "steps": [
    {"frames": 10}, {"stroke": ["start", [-3.5, -24], [-3.5, -21.3], [3.2, -20.3], [3.2, -14.5], "finish"],
                     "step": 0.25}, {"until": "lose", "timeout": 20}, {"wait": 1}]})
dirs.append(d)
play.check(shut["map"]["name"] == "Map3" and shut["character"]["playerState"] == "Lose",
           "map 3 lost at the shut toilet: %s %s" % (shut["map"]["name"], shut["character"]))
finish = shut["map"]["finish"]
pos = shut["character"]["position"]
dist = ((pos[0] - finish[0]) ** 2 + (pos[2] - finish[2]) ** 2) ** 0.5
play.check(0.8 <= dist <= 1.2, "the character stands clear of the toilet, in the booth (%.2f from it)" % dist)
play.cleanup(*dirs)
play.finish("walk")
