"""The end of a level happens once: the character's state is decided every frame, but
an end-game screen is asked for once per level end, timed routines do not pile up, a
hiding wall fades away once, and a stopped character makes no footsteps."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
with open(os.path.join(ROOT, "config", "asset_manager.json")) as f:
    LEVELS = json.load(f)["levels"]


def level(name):
    return LEVELS.index("maps/%s.json" % name)


def solution(name):
    with open(os.path.join(ROOT, "maps", name + ".solution.json")) as f:
        return json.load(f)


def replay(name):
    return {"isPlaying": True, "UnlockedSkinIds": [0], "CurrentLevel": level(name)}


dirs = []

# Map 17's reference stroke wins behind a hiding wall. From the win on: one end-game
# request, no routines piling up, and the wall gone (alpha 0) 2 s after the win.
sol = solution("map17")
steps = [{"frames": 10}, {"stroke": sol["stroke"], "step": sol.get("step", 0.25)},
         {"until": "win", "timeout": 30}]
at_win, d = play.run({"record": replay("map17"), "steps": steps})
dirs.append(d)
later, d = play.run({"record": replay("map17"), "steps": steps + [{"wait": 2}]})
dirs.append(d)
longer, d = play.run({"record": replay("map17"), "steps": steps + [{"wait": 2.4}]})
dirs.append(d)
play.check(at_win["character"]["playerState"] == "Win", "map17's reference stroke wins: %s" % at_win["character"])
play.check(later["hideWalls"] and all(a == 0 for a in later["hideWalls"]),
           "the hiding walls are gone 2 s after the win: %s" % later["hideWalls"])
play.check(later["endgameRequests"] == 1 and longer["endgameRequests"] == 1,
           "one end-game request for the win: %d, %d" % (later["endgameRequests"], longer["endgameRequests"]))
play.check(longer["routines"] <= at_win["routines"] + 2,
           "live routines do not pile up after the win: %d at the win, %d 2.4 s later"
           % (at_win["routines"], longer["routines"]))

# The lose path: map 3's shut toilet loses at the end of the stroke; the follower keeps
# deciding Lose every frame, and the lose panel is asked for once.
shut, d = play.run({"record": replay("map3"), "steps": [
    {"frames": 10}, {"stroke": ["start", [-3.5, -24], [-3.5, -21.3], [3.2, -20.3], [3.2, -14.5], "finish"],
                     "step": 0.25}, {"until": "lose", "timeout": 20}, {"wait": 3}]})
dirs.append(d)
play.check(shut["character"]["playerState"] == "Lose", "map 3 lost at the shut toilet: %s" % shut["character"])
play.check(shut["endgameRequests"] == 1, "one end-game request for the loss: %d" % shut["endgameRequests"])
play.check(shut["screens"]["losePanel"], "the lose panel is up: %s" % shut["screens"])

# A laser shock on map 9 (a straight stroke through the live laser): the points stay
# queued and the follower decides Run every frame, but the character stands: the
# footsteps start once, for the walk, and never again under the lose panel.
shock, d = play.run({"record": replay("map9"), "steps": [
    {"frames": 10}, {"stroke": ["start", "finish"], "step": 0.25}, {"until": "losePanel", "timeout": 20},
    {"wait": 1}]})
dirs.append(d)
loops = [a["clip"] for a in shock["audio"] if a["loop"]]
steps_clip = [c for c in loops if "move_loop" in c]
play.check(shock["endgameRequests"] == 1, "one end-game request for the shock: %d" % shock["endgameRequests"])
play.check(len(steps_clip) == 1, "the footsteps start once, for the walk: %s" % loops)
play.cleanup(*dirs)
play.finish("endgame")
