"""The save on a fresh data folder, and a save whose text is not JSON."""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

fresh, d1 = play.run({"steps": [{"frames": 5}]})
rec = fresh["userData"]
play.check(rec["UnlockedSkinIds"] == [0], "fresh UnlockedSkinIds is [0]: %s" % rec["UnlockedSkinIds"])
play.check(rec["CanUnlockSkinIds"] == [1, 2, 3, 4, 5], "fresh CanUnlockSkinIds: %s" % rec["CanUnlockSkinIds"])
play.check(rec["Gold"] == 0 and rec["CurrentLevel"] == 0 and rec["isTutorLevel"] is True, "fresh values")
text = play.stored(d1)
play.check(text is not None and json.loads(text) == rec, "prefs.sqlite3 holds the same record")
if shutil.which("sqlite3"):
    out = subprocess.run(["sqlite3", os.path.join(d1, "prefs.sqlite3"),
                          "select value from prefs where key = 'USERDATA'"], capture_output=True, text=True)
    play.check(json.loads(out.stdout) == rec, "the sqlite3 tool reads the record")
play.check(fresh["scene"] == "Level 1", "a run starts in the level scene")

# Stored text that is not JSON: the game starts, the record is fresh, the old text is kept.
broken = '{"Gold": 900, "CurrentLevel": 2,'
d2 = d1 + "-broken"
os.makedirs(d2)
first, _ = play.run({"steps": [{"frames": 1}]}, data_dir=d2)
import sqlite3  # noqa: E402
con = sqlite3.connect(os.path.join(d2, "prefs.sqlite3"))
con.execute("update prefs set value = ? where key = 'USERDATA'", (broken,))
con.commit()
con.close()
again, _ = play.run({"steps": [{"frames": 5}]}, data_dir=d2)
play.check(again["userData"]["Gold"] == 0 and again["userData"]["UnlockedSkinIds"] == [0], "a fresh record after bad text")
play.check(play.stored(d2, "USERDATA.corrupt") == broken, "the unreadable text is kept under USERDATA.corrupt")
play.check(any("USERDATA.corrupt" in l for l in again["log"]), "the log says what happened")

# A second damaged record, this time a blob written by some other tool: kept as it is,
# beside the first copy rather than over it.
blob = b'{"Gold": 901}\x00\xff'
con = sqlite3.connect(os.path.join(d2, "prefs.sqlite3"))
con.execute("update prefs set value = ? where key = 'USERDATA'", (blob,))
con.commit()
con.close()
third, _ = play.run({"steps": [{"frames": 5}]}, data_dir=d2)
play.check(third["userData"]["Gold"] == 0, "a fresh record after a blob")
play.check(play.stored(d2, "USERDATA.corrupt") == broken, "the first damaged copy stays")
play.check(play.stored(d2, "USERDATA.corrupt.2") == blob, "the blob is kept beside it, as it was")
play.check(any("blob" in l and "USERDATA.corrupt.2" in l for l in third["log"]), "the log says what happened: %s" % third["log"][-3:])

# A record naming a level the list does not have is mended and saved: the main screen
# counts from the level that is played.
with open("assets/config/asset_manager.json") as f:
    last = len(json.load(f)["levels"]) - 1
for level, mended in ((99, last), (-3, 0)):
    shown = "LEVEL %d" % (mended + 1)
    out, d = play.run({"record": {"CurrentLevel": level, "UnlockedSkinIds": [0]}, "steps": [{"frames": 3}]})
    play.check(shown in out["texts"], "CurrentLevel %d shows %s: %s" % (level, shown, out["texts"]))
    play.check(json.loads(play.stored(d))["CurrentLevel"] == mended, "and is saved as %d" % mended)
    play.check(any('"CurrentLevel": %d' % level in l and "prefs.sqlite3" in l for l in out["log"]),
               "the log names the file and field")
    play.cleanup(d)

# Bad scripts are refused before play, naming the step.
for script, mention in (({"steps": [{"frames": 1}, {"jump": 3}]}, "step 1"),
                        ({"steps": [{"stroke": ["start", "moon"]}]}, "moon"),
                        ({"steps": [{"until": "teatime"}]}, "teatime"),
                        ('{"steps": [', "not valid JSON")):
    code, err = play.refused(script)
    play.check(code != 0 and mention in err, "refused, naming %r: %s" % (mention, err.strip()))
play.cleanup(d1, d2)
play.finish("saves")
