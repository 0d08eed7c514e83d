"""Offline play: the first level replays without a connection, every no-internet popup
closes back to what it covers, and a retry retries the button the player pressed."""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

dirs = []
with open("assets/maps/map2.solution.json") as f:
    MAP2 = json.load(f)
# A path too long for the time limit, on map 1 (zigzag to the toilet) or map 2 (zigzag
# below the middle wall, then through its gap).
ZIG = {0: ["start"] + [[3.5 if i % 2 == 0 else -3.5, -26 + i * 1.1] for i in range(12)] + ["finish"],
       1: ["start"] + [[4 if i % 2 == 0 else -4, -26 + i * 0.45] for i in range(11)] + MAP2["stroke"][1:]}


def lose(level):
    return [{"frames": 5}, {"stroke": ZIG[level], "step": 0.25}, {"until": "losePanel", "timeout": 30}, {"wait": 1}]


WIN = [{"frames": 5}, MAP2, {"until": "tapScreen", "timeout": 25}, {"taps": 80, "every": 3},
       {"until": "winPanel", "timeout": 30}, {"wait": 0.5}]
PLAYING = {"UnlockedSkinIds": [0], "isPlaying": True}


def offline(probe, record, steps):
    dump, d = play.run({"network": "unreachable", "probe": probe, "record": record, "steps": steps})
    dirs.append(d)
    return dump


# The first level, lost offline: REPLAY plays it again at once, with no check at all.
url, asked = play.probe_server(404)
first = offline(url, dict(PLAYING, CurrentLevel=0), lose(0) + [{"press": "OnClick_Replay"}, {"frames": 30}])
play.check(first["screens"]["inGame"] and not first["screens"]["losePanel"], "the first level replays offline: %s" % first["screens"])
play.check(first["userData"]["isPlaying"] is True and first["userData"]["lostTime"] == 1, "as a replay: %s" % first["userData"])
play.check(not asked, "without asking the probe: %s" % asked)

# A later level lost offline: the popup shows; its close button goes back to the panel and
# its REPLAY button.
url, asked = play.probe_server(404)
POPUP = {"until": "noInternet", "timeout": 20}  # the check's answer comes in real time
lost = offline(url, dict(PLAYING, CurrentLevel=1), lose(1) + [{"press": "OnClick_Replay"}, POPUP])
play.check(any("internet" in t.lower() for t in lost["texts"]), "a later level asks for a connection: %s" % lost["texts"])
play.check("OnClick_Replay" in lost["buttons"] and "OnClick_ClosePopup" in lost["buttons"],
           "the popup offers TRY AGAIN and a way out: %s" % lost["buttons"])
closed = offline(url, dict(PLAYING, CurrentLevel=1), lose(1) + [{"press": "OnClick_Replay"}, POPUP,
                                                           {"press": "OnClick_ClosePopup"}, {"frames": 2}])
play.check(not any("internet" in t.lower() for t in closed["texts"]), "closed: %s" % closed["texts"])
play.check(closed["screens"]["losePanel"] and "OnClick_Replay" in closed["buttons"] and "REPLAY" in closed["texts"],
           "back to the lose panel with its REPLAY button: %s %s" % (closed["buttons"], closed["texts"]))

# CLAIM BONUS offline fails; when the connection is back, TRY AGAIN pays the bonus, not the
# plain reward.
url, asked = play.probe_server(404, later=200)
bonus = offline(url, dict(PLAYING, CurrentLevel=1, Gold=5), WIN + [{"press": "OnClick_Ads"}, POPUP,
                                                                   {"press": "OnClick_Retry"},
                                                                   {"until": "mainScreen", "timeout": 20}])
gold = bonus["userData"]["Gold"] - 5
play.check(gold >= 200 and gold % 100 == 0, "the retried bonus pays the wheel's multiple: +%d" % gold)
play.check(bonus["userData"]["CurrentLevel"] == 2, "and goes on: %s" % bonus["userData"]["CurrentLevel"])
play.check(len(asked) == 2, "one check per press: %s" % asked)


def height_shown(dump):
    return [t for t in dump["texts"] if re.fullmatch(r"-?\d*\.\d\dm", t)]



# NO, THANKS offline hides the panel behind the popup; closing it brings the panel back.
url, asked = play.probe_server(404)
plain = offline(url, dict(PLAYING, CurrentLevel=1, Gold=5), WIN + [{"press": "OnClick_NoThanks"}, POPUP,
                                                                   {"press": "OnClick_ClosePopup"}, {"frames": 2}])
play.check("OnClick_NoThanks" in plain["buttons"] and "OnClick_Ads" in plain["buttons"],
           "back to the win panel's buttons: %s" % plain["buttons"])
play.check(plain["userData"]["Gold"] == 5, "nothing paid: %s" % plain["userData"]["Gold"])
play.check(not height_shown(plain), "the launch height is gone with the win panel: %s" % plain["texts"])

# The main screen of a later level: tap to play fails offline; closing the popup brings back
# TAP TO PLAY.
url, asked = play.probe_server(404)
main = offline(url, {"UnlockedSkinIds": [0], "CurrentLevel": 1}, [
    {"frames": 5}, {"press": "OnClick_TapToFight"}, POPUP, {"press": "OnClick_ClosePopup"}, {"frames": 2}])
play.check(main["screens"]["main"] and "OnClick_TapToFight" in main["buttons"] and "TAP TO PLAY" in main["texts"],
           "back to the main screen with TAP TO PLAY: %s %s" % (main["buttons"], main["texts"]))

# The gift progress screen: the bonus passes, CONTINUE then fails; closing the popup goes
# back to the gift progress and its button.
url, asked = play.probe_server(200, later=404)
gift = offline(url, {"isPlaying": True, "CurrentLevel": 1}, WIN + [
    {"press": "OnClick_Ads"}, {"until": "button:Onclick_NoThanks", "timeout": 30}, {"press": "Onclick_NoThanks"}, POPUP,
    {"press": "OnClick_ClosePopup"}, {"frames": 2}])
play.check("Onclick_NoThanks" in gift["buttons"] and "GIFT PROGRESS" in gift["texts"]
           and not any("internet" in t.lower() for t in gift["texts"]),
           "back to the gift progress and CONTINUE: %s %s" % (gift["buttons"], gift["texts"]))
play.check(not height_shown(gift), "no launch height over the gift screen: %s" % gift["texts"])

play.cleanup(*dirs)
play.finish("offline")
