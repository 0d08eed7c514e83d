"""A whole level from tap to reward, a loss and its replay, and the online gate."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

dirs = []

# Fresh start -> tap to play -> draw -> tap meter -> launch -> win panel -> no thanks.
won, d = play.run({"steps": [
    {"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1},
    {"stroke": ["start", "finish"], "step": 0.25},
    {"until": "tapScreen", "timeout": 20}, {"taps": 80, "every": 3},
    {"until": "winPanel", "timeout": 30}, {"press": "OnClick_NoThanks"}, {"frames": 30}]})
dirs.append(d)
play.check(won["userData"]["Gold"] == 100, "the win pays 100 gold: %s" % won["userData"]["Gold"])
play.check(won["userData"]["CurrentLevel"] == 1, "and advances the level")
play.check("LEVEL 2" in won["texts"], "the next scene shows LEVEL 2: %s" % won["texts"])
play.check(won["screens"]["main"], "the next level opens on the main screen")

# A winding stroke that outlasts the time limit -> lose panel -> replay.
zig = ["start"]
for i in range(12):
    zig.append([3.5 if i % 2 == 0 else -3.5, -27 + 1 + i * 1.1])
zig.append("finish")
lost, d = play.run({"steps": [
    {"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1}, {"stroke": zig, "step": 0.25},
    {"until": "losePanel", "timeout": 30}, {"press": "OnClick_Replay"}, {"frames": 30}]})
dirs.append(d)
play.check(lost["screens"]["inGame"] and not lost["screens"]["main"], "the replay opens on the in-game screen: %s" % lost["screens"])
play.check(lost["userData"]["isPlaying"] is True, "with isPlaying set")
play.check(lost["userData"]["lostTime"] == 1, "and one loss counted: %s" % lost["userData"]["lostTime"])

# A later level, offline, with a probe that fails (a local server answering 404): no thanks
# asks the probe, pays nothing and shows the popup.
with open("assets/maps/map2.solution.json") as f:
    reference = json.load(f)
probe_url, probe_requests = play.probe_server(404)
offline, d = play.run({
    "network": "unreachable", "probe": probe_url,
    "record": {"CurrentLevel": 1, "UnlockedSkinIds": [0], "isPlaying": True, "Gold": 5},
    "steps": [{"frames": 5}, reference, {"until": "tapScreen", "timeout": 25}, {"taps": 80, "every": 3},
              {"until": "winPanel", "timeout": 30}, {"press": "OnClick_NoThanks"}, {"wait": 4}]})
dirs.append(d)
play.check(offline["userData"]["Gold"] == 5, "offline, no thanks pays nothing: %s" % offline["userData"]["Gold"])
play.check(offline["userData"]["CurrentLevel"] == 1, "and the level stays")
play.check(offline["screens"]["winPanel"], "the win panel stays open")
play.check("HEAD /probe HTTP/1.1" in probe_requests, "the gate asked the probe: %s" % probe_requests)
play.check(any("internet" in t.lower() for t in offline["texts"]), "the no-internet popup says what to do: %s" % offline["texts"])
# Bonus win with skins still to unlock: the gift progress screen takes over, moves the bar
# one step and advances the level once; its continue button reloads into the next level.
gift, d = play.run({"steps": [
    {"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1},
    {"stroke": ["start", "finish"], "step": 0.25},
    {"until": "tapScreen", "timeout": 20}, {"taps": 80, "every": 3},
    {"until": "winPanel", "timeout": 30}, {"press": "OnClick_Ads"}, {"wait": 3},
    {"press": "Onclick_NoThanks"}, {"frames": 30}]})
dirs.append(d)
play.check(gift["userData"]["Gold"] >= 200 and gift["userData"]["Gold"] % 100 == 0,
           "the bonus pays 100 times the wheel: %s" % gift["userData"]["Gold"])
play.check(gift["userData"]["CurrentLevel"] == 1, "the level advances once: %s" % gift["userData"]["CurrentLevel"])
play.check(gift["userData"]["CurrentSkinProcess"] == 1, "one step towards the gift: %s" % gift["userData"]["CurrentSkinProcess"])
play.check("LEVEL 2" in gift["texts"] and gift["screens"]["main"], "the next level opens on the main screen: %s" % gift["texts"])
play.cleanup(*dirs)
play.finish("level flow")
