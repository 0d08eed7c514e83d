"""Drawing on the shipped maps: strokes across a wall are never accepted, however fast
the finger, and a rejected stroke says why."""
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
play.check(sweep["map"]["timeLimit"] == 10, "the clock never runs")

# The same brisk finger around the wall, through the gap, is a path.
around = ["start", [3.8, wall_z - 3], [3.8, wall_z + 2], [1, wall_z + 5.5], "finish"]
for speed in (0.3, 1.5, 3.0):
    ok, d = play.run({"record": MAP2, "steps": [{"frames": 10}, {"stroke": around, "step": speed},
                                                {"frames": 5}]})
    dirs.append(d)
    play.check(ok["character"]["gameState"] == "Started", "around the wall at %.1f per frame is accepted" % speed)

play.cleanup(*dirs)
play.finish("drawing")
