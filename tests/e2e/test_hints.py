"""Hints on a shipped map, as a player meets them: with 2 hints the player loses map5 to
its guard, replays, finds the hints button, presses it and sees the arrows; the record
says 1 hint after the next save."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = json.load(open(os.path.join(ASSETS, "config", "asset_manager.json")))["levels"]
MAP5 = LEVELS.index("maps/map5.json")


def patrol_turn(path):
    """Seconds from the load until map5's patrolling guard, having walked its route out and
    waited at the far end, turns back toward the start."""
    route = [c for c in json.load(open(path))["object"]["children"] if c.get("name") == "Route"]
    if not route:
        raise AssertionError("map5 has no patrol Route: the losing stroke below needs another reason to lose")
    paths = next(c for c in route[0]["components"] if c["type"] == "EnemyPaths")
    a, b = [p["position"] for p in route[0]["children"][:2]]
    return ((a[0] - b[0]) ** 2 + (a[2] - b[2]) ** 2) ** 0.5 / paths["speed"] + paths.get("waitingTime", 0)


# Why this stroke loses: map5 is won by following its patrolling guard up its lane and
# striking it from behind (the reference stroke). Taken when the guard has turned at the
# far end and walks back toward the start, the same way meets it face to face, and the
# guard's cone (longer than the character's) sees first. Lifted a second after the turn,
# the walk reaches the guard while it is still on its way back.
reference = json.load(open(os.path.join(ASSETS, "maps", "map5.solution.json")))
release = round(patrol_turn(os.path.join(ASSETS, "maps", "map5.json")) + 1.0, 2)
caught = {"stroke": reference["stroke"], "pace": 6, "release": release}

LOSE_AND_REPLAY = [{"press": "OnClick_TapToFight"}, caught, {"until": "losePanel", "timeout": 30},
                   {"press": "OnClick_Replay"}, {"until": "button:OnClick_ShowHints", "timeout": 5}, {"frames": 2}]
RECORD = {"CurrentLevel": MAP5, "hints": 2, "UnlockedSkinIds": [0]}

dump, first = play.run({"record": RECORD, "network": "reachable", "steps": LOSE_AND_REPLAY})
play.check(dump["map"]["name"] == "Map5", "map5 is played: %s" % dump["map"]["name"])
lifted = [line for line in dump["log"] if line.startswith("script: stroke lifted")]
play.check(lifted and ("%.2f s" % release) in lifted[0], "the stroke lifted at %.2f s: %s" % (release, lifted))
play.check("LOSE" in dump["log"], "the guard caught the character: %s" % [l for l in dump["log"] if "LOSE" in l])
play.check(dump["userData"]["lostTime"] == 1, "the level was lost once: %s" % dump["userData"]["lostTime"])
play.check("OnClick_ShowHints" in dump["buttons"], "the replay shows the hints button: %s" % dump["buttons"])
play.check("2" in dump["texts"], "its badge reads the 2 hints owned: %s" % dump["texts"])
play.check(not dump["map"]["hints"]["shown"], "the arrows wait for the button: %s" % dump["map"]["hints"])

dump, data = play.run({"record": RECORD, "network": "reachable", "steps": LOSE_AND_REPLAY + [
    {"press": "OnClick_ShowHints"}, {"frames": 2}, {"app": "background"}, {"frames": 2}]})
hints = dump["map"]["hints"]
play.check(hints["shown"] and hints["arrows"] >= 3, "the press shows the arrows: %s" % hints)
play.check("OnClick_ShowHints" not in dump["buttons"], "and puts the button away: %s" % dump["buttons"])
play.check(dump["userData"]["hints"] == 1, "one hint taken: %s" % dump["userData"]["hints"])
play.check(json.loads(play.stored(data))["hints"] == 1, "one hint is left in the save: %s" % play.stored(data))

play.cleanup(first, data)
play.finish("hints")
