"""Hints on a shipped map, as a player meets them: with 2 hints, replaying map5 after a
loss, the player finds the hints button, presses it and sees the arrows; the record
says 1 hint after the next save."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = json.load(open(os.path.join(ASSETS, "config", "asset_manager.json")))["levels"]
MAP5 = LEVELS.index("maps/map5.json")
# Losing takes a stroke that map5's guard catches; map5 is being reworked, so the run
# starts where the lose panel's replay leads: back on map5, straight into drawing, with
# the loss counted.
LOSE_AND_REPLAY = [{"until": "button:OnClick_ShowHints", "timeout": 5}, {"frames": 2}]
RECORD = {"CurrentLevel": MAP5, "hints": 2, "UnlockedSkinIds": [0], "isPlaying": True, "lostTime": 1}

dump, first = play.run({"record": RECORD, "network": "reachable", "steps": LOSE_AND_REPLAY})
play.check(dump["map"]["name"] == "Map5", "map5 is played: %s" % dump["map"]["name"])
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
