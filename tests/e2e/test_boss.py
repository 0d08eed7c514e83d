"""The boss level played through scripted strokes: shot down from the firing spot behind
the crate wall it wins; walked round the wall without firing, the boss's fire chews up
the crates and a shot brings the character down."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

MAP = "maps/map18.json"
ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
with open(os.path.join(ASSETS, "config", "asset_manager.json")) as f:
    LEVEL = json.load(f)["levels"].index(MAP)
with open(os.path.join(ASSETS, MAP.replace(".json", ".solution.json"))) as f:
    SOLUTION = json.load(f)
HIT = "This bullet hit player"
dirs = []


def walk(stroke, step=0.25, until="over"):
    record = {"CurrentLevel": LEVEL, "isPlaying": True, "UnlockedSkinIds": [0]}
    dump, d = play.run({"record": record, "settings": {"SOUND": 0}, "steps": [
        {"frames": 10}, {"stroke": stroke, "step": step}, {"until": until, "timeout": 30}]})
    dirs.append(d)
    return dump


def boss(dump):
    return dump["bosses"][0]


def crates(dump):
    return dump["breakableWalls"][0]


# Waiting on the start pad: the boss fires from its first frame, but the barricade
# takes every shot, so the character is safe while the player draws.
idle, d = play.run({"record": {"CurrentLevel": LEVEL, "isPlaying": True, "UnlockedSkinIds": [0]},
                    "settings": {"SOUND": 0}, "steps": [{"wait": 6}]})
dirs.append(d)
play.check(idle["map"]["name"] == "Map18", "the boss level is played: %s" % idle["map"])
play.check(idle["character"]["playerState"] == "Idle", "six seconds on the pad: %s" % idle["character"])
play.check(HIT not in idle["log"], "no shot reaches the start pad")
play.check(crates(idle)["currentHealth"] == 24, "the crates are untouched: %s" % crates(idle))

# The reference stroke: three passes over the firing spot behind the crates, then up
# the right-hand side to the toilet.
won = walk(SOLUTION["stroke"], SOLUTION.get("step", 0.25))
play.check(won["character"]["playerState"] == "Win", "the reference stroke wins: %s" % won["character"])
play.check(not boss(won)["isAlive"] and boss(won)["currentHealth"] <= 0, "the boss is shot down: %s" % boss(won))
play.check(HIT not in won["log"], "no boss shot strikes the character")
wall = crates(won)
play.check(not wall["broken"] and 0 < wall["currentHealth"] < 24,
           "the crates took the boss's fire and held: %s" % wall)

# Round the right-hand end of the crates, never over the firing spot: the boss stands
# at full health, its fans break the crates the character hides behind, then one
# finds the character.
lost = walk(["start", [4.0, -25.0], [4.0, -15.0], "finish"], until="losePanel")
play.check(lost["character"]["playerState"] == "Lose", "the boss's fire ends the walk: %s" % lost["character"])
play.check(lost["log"].count(HIT) == 1, "one boss shot hit: %s" % [line for line in lost["log"] if "bullet" in line])
play.check(boss(lost)["isAlive"] and boss(lost)["currentHealth"] == 3, "nobody fired at the boss: %s" % boss(lost))
play.check(crates(lost)["broken"], "the crates broke under the boss's fire: %s" % crates(lost))
play.check(lost["screens"].get("losePanel"), "the lose panel shows: %s" % lost["screens"])
finish = lost["map"]["finish"]
pos = lost["character"]["position"]
play.check(((pos[0] - finish[0]) ** 2 + (pos[2] - finish[2]) ** 2) ** 0.5 > 3, "struck down short of the toilet: %s" % pos)

play.cleanup(*dirs)
play.finish("boss")
