"""Strokes drawn at a finger's pace and lifted at a chosen moment after the level's load:
the moment is counted from the map's spawn, the main screen's time included, and a
stroke that cannot be drawn by its moment fails the run instead of lifting late."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

dirs = []


def lifted(dump):
    """Seconds after the load at which the log says the stroke lifted (None: never)."""
    for line in dump.get("log", []):
        m = re.search(r"stroke lifted ([0-9.]+) s after the level's load", line)
        if m:
            return float(m.group(1))
    return None


# Straight into drawing, and through the main screen (TAP TO FIGHT pressed 2 s in): the
# same release, counted from the same load.
stroke = {"stroke": ["start", "finish"], "pace": 6, "release": 6.5}
for name, record, before in [
        ("drawing at once", {"CurrentLevel": 0, "isPlaying": True, "UnlockedSkinIds": [0]}, []),
        ("main screen first", {"CurrentLevel": 0, "UnlockedSkinIds": [0]},
         [{"wait": 2}, {"press": "OnClick_TapToFight"}, {"wait": 0.5}])]:
    dump, d = play.run({"record": record, "steps": before + [stroke, {"until": "over", "timeout": 30}]})
    dirs.append(d)
    play.check(lifted(dump) == 6.5, "%s: the stroke lifts 6.5 s after the load: %s" % (name, lifted(dump)))
    play.check((dump.get("character") or {}).get("playerState") == "Win",
               "%s: the paced stroke wins the first level: %s" % (name, dump.get("character")))

# At 6 units a second the stroke takes longer than 10 frames to draw.
dump, d = play.run({"record": {"CurrentLevel": 0, "isPlaying": True, "UnlockedSkinIds": [0]},
                    "steps": [{"stroke": ["start", "finish"], "pace": 6, "release": 0.2}]}, expect_ok=False)
dirs.append(d)
play.check(dump["_exit"] == 1 and "cannot lift 0.20 s after the level's load" in (dump.get("error") or ""),
           "a stroke that cannot be drawn by its release fails the run: %s" % dump.get("error"))
play.check(lifted(dump) is None, "and it is never lifted late")

# "begin" lands the finger at its moment; the frames of the drawing follow: a stroke
# that lands 3 s in lifts as long after as the same stroke lifted at 6.5 s landed before.
dump, d = play.run({"record": {"CurrentLevel": 0, "isPlaying": True, "UnlockedSkinIds": [0]},
                    "steps": [{"stroke": ["start", "finish"], "pace": 6, "begin": 3}]})
dirs.append(d)
drawn = lifted(dump)
play.check(drawn is not None and 3.5 < drawn < 9, "a stroke that lands 3 s in lifts after its drawing: %s" % drawn)

for bad, why in [({"stroke": ["start", "finish"], "pace": 0}, "pace: expected a number from 0.6 to 600"),
                 ({"stroke": ["start", "finish"], "pace": 6, "step": 0.1}, "are one setting"),
                 ({"stroke": ["start", "finish"], "release": 1, "begin": 1}, "are one setting"),
                 ({"stroke": ["start", "finish"], "release": -1}, "release: expected a number from 0 to 3600")]:
    code, err = play.refused({"steps": [bad]})
    play.check(code == 2 and why in err, "refused before play: %s -> %s" % (bad, err.strip()))

play.cleanup(*dirs)
play.finish("timed strokes")
