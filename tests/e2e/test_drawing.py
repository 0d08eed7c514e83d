"""Drawing on the shipped maps: strokes across a wall are never accepted, however fast
the finger; a rejected stroke says why; the instruction shows while a path can be drawn."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

MAP2 = {"isPlaying": True, "UnlockedSkinIds": [0], "CurrentLevel": 1}  # the middle wall
dirs = []

# Where map 2 lies in the world.
probe, d = play.run({"record": MAP2, "steps": [{"frames": 5}]})
dirs.append(d)
start, finish = probe["map"]["start"], probe["map"]["finish"]
wall_z = start[2] + 7  # the middle wall runs across the map here, from x -5 to 2.5

# A sweep of brisk strokes straight across the middle wall, from 0.3 to 3 world units per
# frame (about 800 to 8,000 px/s on a 540-pixel screen), each starting at another spot of
# the pad so the frames fall at every place on and around the wall.
steps = []
speeds = [round(0.3 + 0.1 * i, 2) for i in range(28)]
for i, speed in enumerate(speeds):
    x0 = -1.0 + 2.0 * ((i * 7) % 11) / 10.0
    steps.append({"stroke": [[x0, start[2]], [x0 - 0.6, wall_z + 2.5], "finish"], "step": speed})
    steps.append({"frames": 2})
steps.append({"wait": 1})
sweep, d = play.run({"record": MAP2, "steps": [{"frames": 10}] + steps})
dirs.append(d)
play.check(sweep["character"]["gameState"] == "NotStart",
           "no stroke across the wall is accepted (%d strokes, %.1f to %.1f per frame): %s"
           % (len(speeds), speeds[0], speeds[-1], sweep["character"]))
play.check(sweep["character"]["playerState"] == "Idle", "the character never walks: %s" % sweep["character"])
play.check(sweep["map"]["timeLimit"] == probe["map"]["timeLimit"], "the clock never runs")

# The same brisk finger around the wall, through the gap, is a path.
around = ["start", [3.8, wall_z - 3], [3.8, wall_z + 2], [1, wall_z + 5.5], "finish"]
for speed in (0.3, 1.5, 3.0):
    ok, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": around, "step": speed},
                                                {"frames": 5}]})
    dirs.append(d)
    play.check(ok["character"]["gameState"] == "Started", "around the wall at %.1f per frame is accepted" % speed)

# A stroke that is not taken says why, in a word, and the instruction makes way for it;
# once a path is accepted the instruction goes for good.
DRAW = "Draw a path from START to the toilet"
cases = [("begun off the pad", [[start[0] + 3, start[2]], [start[0] + 3, start[2] + 3]], "Start on the green pad"),
         ("across the wall", ["start", [start[0], wall_z + 1]], "Don't cross the walls"),
         ("short of the toilet", ["start", [start[0] + 3, start[2] + 3]], "End at the toilet")]
for name, stroke, word in cases:
    told, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": stroke}, {"frames": 2}]})
    dirs.append(d)
    play.check(word in told["texts"] and DRAW not in told["texts"], "%s says \"%s\": %s" % (name, word, told["texts"]))
    later, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": stroke}, {"wait": 2.5}]})
    dirs.append(d)
    play.check(word not in later["texts"] and DRAW in later["texts"], "then the instruction is back: %s" % later["texts"])
fresh, d = play.run({"record": MAP2, "steps": [{"frames": 10}]})
dirs.append(d)
play.check(DRAW in fresh["texts"], "the instruction shows while a path can be drawn: %s" % fresh["texts"])
play.check(all(w not in fresh["texts"] for _, _, w in cases), "and no fault before any stroke")
walked, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": around, "step": 0.5}, {"frames": 3}]})
dirs.append(d)
play.check(DRAW not in walked["texts"], "the instruction goes once the path is accepted: %s" % walked["texts"])
flow, d = play.run({"record": {"UnlockedSkinIds": [0]}, "steps": [{"frames": 10}, {"press": "OnClick_TapToFight"},
                                                                  {"frames": 5}]})
dirs.append(d)
play.check(all(w not in flow["texts"] for _, _, w in cases), "tap to play tells no fault: %s" % flow["texts"])

# A second finger put down, dragged across the map and lifted during the stroke is not
# part of it: the path is the first finger's, point for point, and the walk starts.
for second in ([[0.1, 0.9], [0.9, 0.1]], [[0.5, 0.5], [0.52, 0.5]]):
    two, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": around, "step": 0.5, "finger2": second},
                                                 {"frames": 3}]})
    dirs.append(d)
    play.check(two["map"]["stroke"]["points"] == walked["map"]["stroke"]["points"] and two["map"]["stroke"]["accepted"],
               "a second finger %s leaves the stroke unchanged: %s vs %s" % (second, two["map"]["stroke"],
                                                                              walked["map"]["stroke"]))
    play.check(two["character"]["gameState"] == walked["character"]["gameState"] == "Started",
               "and the stroke still wins the start: %s" % two["character"]["gameState"])
rc, err = play.refused({"steps": [{"stroke": around, "finger2": [0.5, 0.5]}]})
play.check(rc == 2 and "finger2" in err, "a malformed second finger is refused: %d %s" % (rc, err))
rc, err = play.refused({"record": MAP2, "steps": [{"frames": 5}, {"stroke": ["start", "finish"], "step": 50,
                                                                  "finger2": [[0.1, 0.1], [0.2, 0.2]]}]})
play.check(rc != 0 and "finger2" in err, "a stroke too short for a second finger says so: %d %s" % (rc, err))

play.cleanup(*dirs)
play.finish("drawing")
