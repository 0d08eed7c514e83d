"""Pickups on shipped maps: gold taken on the way lands in the saved record, and the
first level's tutorial hand shows until the first touch."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

dirs = []


def level_of(map_file):
    with open("assets/config/asset_manager.json") as f:
        return json.load(f)["levels"].index("maps/" + map_file)


def reference(map_file):
    with open("assets/maps/" + map_file.replace(".json", ".solution.json")) as f:
        return json.load(f)


# Gold: the reference stroke of the gold map passes four coins of 10; the big coin off the
# way stays. The gold is saved the moment it is taken, before the level is won, and the
# win panel's reward comes on top.
gold_level = level_of("map15.json")
stroke = reference("map15.json")
replay = {"CurrentLevel": gold_level, "isPlaying": True, "UnlockedSkinIds": [0], "Gold": 5}
walked, d = play.run({"record": replay, "steps": [{"frames": 10}, stroke, {"until": "over", "timeout": 30}]})
dirs.append(d)
play.check(walked["character"]["playerState"] == "Win", "the gold map's reference stroke wins: %s" % walked["character"])
play.check(walked["userData"]["Gold"] == 45, "four coins of 10 taken on the way: %s" % walked["userData"]["Gold"])
play.check(json.loads(play.stored(d))["Gold"] == 45, "and already saved: %s" % play.stored(d))
play.check(walked["map"]["goldLeft"] == 1, "the coin off the way is still there: %s" % walked["map"]["goldLeft"])

paid, d = play.run({"record": replay, "steps": [
    {"frames": 10}, stroke, {"until": "tapScreen", "timeout": 30}, {"taps": 80, "every": 3},
    {"until": "winPanel", "timeout": 30}, {"press": "OnClick_NoThanks"}, {"frames": 30}]})
dirs.append(d)
play.check(paid["userData"]["Gold"] == 145, "the win pays 100 on top of the coins: %s" % paid["userData"]["Gold"])
play.check(json.loads(play.stored(d))["Gold"] == 145, "saved: %s" % play.stored(d))

# The tutorial hand on the first level: hidden on the main screen, shown once play starts,
# gone for good at the first touch, even one that draws no valid path.
menu, d = play.run({"steps": [{"frames": 20}]})
dirs.append(d)
play.check(menu["map"]["tutorialHand"] == "hidden", "no hand on the main screen: %s" % menu["map"]["tutorialHand"])

start = menu["map"]["start"]
shown, d = play.run({"steps": [{"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1.6}]})
dirs.append(d)
play.check(shown["map"]["tutorialHand"] == "shown", "the hand shows once play starts: %s" % shown["map"]["tutorialHand"])

short, d = play.run({"steps": [{"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1},
                               {"stroke": ["start", [start[0], start[2] + 3]]}, {"wait": 2}]})
dirs.append(d)
play.check(short["character"]["gameState"] == "NotStart", "a short stroke starts nothing: %s" % short["character"])
play.check(short["map"]["tutorialHand"] == "gone", "but the hand is gone: %s" % short["map"]["tutorialHand"])

won, d = play.run({"steps": [{"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 1},
                             {"stroke": ["start", "finish"], "step": 0.25}, {"until": "over", "timeout": 30}]})
dirs.append(d)
play.check(won["character"]["playerState"] == "Win", "the first level is still won: %s" % won["character"])
play.check(won["map"]["tutorialHand"] == "gone", "without the hand: %s" % won["map"]["tutorialHand"])

second, d = play.run({"record": {"CurrentLevel": 1, "isPlaying": True}, "steps": [{"frames": 10}]})
dirs.append(d)
play.check(second["map"]["tutorialHand"] == "none", "later levels carry no hand: %s" % second["map"]["tutorialHand"])

# Bombs and the box disguise: the guard pacing the gap walks into the bomb before the
# character gets there, and the cardboard box on the way hides the character from the
# guard who watches the toilet.
box_level = level_of("map16.json")
stroke = reference("map16.json")
boxed, d = play.run({"record": {"CurrentLevel": box_level, "isPlaying": True, "UnlockedSkinIds": [0]},
                     "steps": [{"frames": 10}, stroke, {"until": "over", "timeout": 30}]})
dirs.append(d)
play.check(boxed["character"]["playerState"] == "Win", "the box map's reference stroke wins: %s" % boxed["character"])
play.check(boxed["character"].get("inBox") is True, "inside the box: %s" % boxed["character"])

# The box alone (map22) and the bomb alone (map23), by their reference strokes: the box
# gets the character past the guard who watches the toilet; the guard pacing the right
# lane walks onto the bomb and is gone with it, the other guard stays.
for map_file, inbox in (("map22.json", True), ("map23.json", False)):
    dump, d = play.run({"record": {"CurrentLevel": level_of(map_file), "isPlaying": True, "UnlockedSkinIds": [0]},
                        "steps": [{"frames": 10}, reference(map_file), {"until": "over", "timeout": 30}]})
    dirs.append(d)
    play.check(dump["character"]["playerState"] == "Win", "%s: the reference wins: %s" % (map_file, dump["character"]))
    play.check(dump["character"].get("inBox") is inbox, "%s: in the box: %s" % (map_file, dump["character"].get("inBox")))
    if map_file == "map23.json":
        cols = dump["map"]["colliders"]
        play.check(not cols["RightGuard"]["active"] and not cols["Bomb"]["active"], "the bomb took the right-hand guard")
        play.check(cols["LeftGuard"]["active"], "the left-hand guard is still there")
play.cleanup(*dirs)
play.finish("pickups")
