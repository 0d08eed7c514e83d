"""Guards, cameras and balloons on the shipped maps, played through scripted strokes."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = json.load(open(os.path.join(ASSETS, "config", "asset_manager.json")))["levels"]
dirs = []


def level(number, stroke, until="over", timeout=30, after=()):
    """Plays map `number` (maps/map<number>.json, wherever the play order puts it) with
    `stroke` until `until`, then the steps `after`; answers the dump."""
    index = LEVELS.index("maps/map%d.json" % number)
    record = {"CurrentLevel": index, "isPlaying": True, "UnlockedSkinIds": [0]}
    dump, d = play.run({"record": record, "steps": [{"frames": 10}, {"stroke": stroke, "step": 0.25},
                                                   {"until": until, "timeout": timeout}] + list(after)})
    dirs.append(d)
    play.check(dump["map"]["name"] == "Map%d" % number, "map%d is played: %s" % (number, dump["map"]["name"]))
    return dump


def guard(dump, name="Guard"):
    found = [g for g in dump["guards"] if g["name"] == name]
    play.check(len(found) == 1, "one guard %s: %s" % (name, dump["guards"]))
    return found[0] if found else {}


def cone(dump, obj):
    found = [c for c in dump["cones"] if c["object"] == obj]
    play.check(len(found) == 1, "one cone on %s: %s" % (obj, dump["cones"]))
    return found[0] if found else {}


# Map4: a standing guard looking across the map.
# Walking into its cone from the front (the straight way up): pulled in, struck, the
# level is lost in Die.
front = level(4, ["start", "finish"])
play.check(front["character"]["playerState"] == "Die", "through the cone from the front: Die (%s)" % front["character"])
play.check(front["log"].count("LOSE") >= 2, "the catch and the blow are logged: %s" % front["log"][-8:])
g = guard(front)
play.check(g.get("Alive") is True and g.get("struck") is False, "the guard is unharmed: %s" % g)
play.check(cone(front, "Guard").get("alert") is True, "the guard's cone shows its alert look")
play.check(cone(front, "Player").get("shown") is False, "the caught character's own cone is hidden")

# Reaching it from behind: the character's cone sees it first, strikes it and walks on to win.
behind = level(4, json.load(open(os.path.join(ASSETS, "maps", "map4.solution.json")))["stroke"])
play.check(behind["character"]["playerState"] == "Win", "from behind: Win (%s)" % behind["character"])
g = guard(behind)
play.check(g.get("Alive") is False and g.get("struck") is True, "the guard was pulled in and struck down: %s" % g)
play.check(cone(behind, "Guard").get("shown") is False, "the struck guard's cone is hidden")
play.check("LOSE" not in behind["log"], "the guard never caught the character")

# Map7: two security cameras; walking through the near one's cone ends the level at once.
cam = level(7, ["start", [1.8, -25.4], [3.4, -22.8], "finish"], after=[{"wait": 3}])
play.check(cam["character"]["playerState"] == "Lose", "the camera's cone loses the level: %s" % cam["character"])
play.check(cone(cam, "CameraNear").get("alert") is True, "the camera's cone turned to its alert look")
play.check(cone(cam, "CameraFar").get("alert") is False, "the other camera, which never saw it, did not")
play.check(cam["screens"]["endgame"], "the end-game screen follows: %s" % cam["screens"])

# Map8: an alarm balloon; touching it pops it and raises the red alert, without ending the level.
pop = level(8, ["start", [1, -21], [4, -18], "finish"])
play.check(pop["redAlert"] is True, "the balloon raised the red alert")
play.check(pop["balloons"] == 0, "the balloon is gone: %s" % pop["balloons"])
play.check(pop["character"]["playerState"] == "Win", "a balloon alone does not end the level: %s" % pop["character"])
# Map20: a bottle thrower. Walking up the open floor, it catches the character at range:
# the character is stopped where it stands, far from the guard, and the level is lost.
thrown = level(20, ["start", "finish"], after=[{"wait": 2}])
g = guard(thrown, "Thrower")
gap = ((thrown["character"]["position"][0] - g["position"][0]) ** 2 +
       (thrown["character"]["position"][2] - g["position"][2]) ** 2) ** 0.5
play.check(thrown["character"]["playerState"] in ("Die", "Lose"), "the throw ends the level: %s" % thrown["character"])
play.check(gap > 6, "caught at range, not pulled in: %.1f from the thrower" % gap)
play.check(cone(thrown, "Thrower").get("alert") is True, "the thrower's cone shows its alert look")
# Behind the crates it never sees the character.
hidden = level(20, json.load(open(os.path.join(ASSETS, "maps", "map20.solution.json")))["stroke"])
play.check(hidden["character"]["playerState"] == "Win", "the crate lane wins: %s" % hidden["character"])
play.check(cone(hidden, "Thrower").get("alert") is False, "the thrower never saw the character")
play.cleanup(*dirs)
play.finish("guards")
