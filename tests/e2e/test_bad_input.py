"""Hostile inputs: numbers out of range, bytes that are not UTF-8, a broken project file
and scripts that ask for absurd runs each end with a message, never an abort or a hang."""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

# Script numbers outside what a run can do are refused, naming the step.
for steps, mention in (([{"frames": 1e10}], "step 0 (frames)"),
                       ([{"taps": 1e12}], "step 0 (taps)"),
                       ([{"wait": 1e30}], "step 0 (wait)"),
                       ([{"frames": 1.5}], "whole number"),
                       ([{"stroke": ["start", "finish"], "step": 1e-30}], "step 0 (stroke) step"),
                       ([{"stroke": [[0, 1e300], "finish"]}], "step 0 (stroke)"),
                       ([{"tap": [0.5, "x"]}], "step 0 (tap)"),
                       ([{"until": "winPanel", "timeout": -1}], "step 0 (until) timeout"),
                       ([{"frames": 200000}, {"frames": 200000}, {"frames": 200000}], "step 2: the run would pass its limit")):
    code, err = play.refused({"steps": steps})
    play.check(code == 2 and mention in err and "terminate" not in err,
               "refused, naming %r: %s" % (mention, err.strip()))
code, err = play.refused({"seed": -1, "steps": []})
play.check(code == 2 and "seed" in err, "a negative seed is refused: %s" % err.strip())

# A stored record with a number past a double is a damaged record, not a game that never starts.
data = tempfile.mkdtemp(prefix="inkway-e2e-")
play.run({"record": {"Gold": 70}, "steps": [{"frames": 2}]}, data_dir=data)
broken = '{"Gold": 1e400, "CurrentLevel": 0}'
con = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
con.execute("update prefs set value = ? where key = 'USERDATA'", (broken,))
con.commit()
con.close()
dump, _ = play.run({"steps": [{"frames": 5}]}, data_dir=data)
play.check(dump["userData"]["Gold"] == 0, "the game starts afresh")
con = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
kept = [r[0] for r in con.execute("select value from prefs where key like 'USERDATA.corrupt%'")]
con.close()
play.check(broken in kept, "the damaged text is kept aside: %r" % kept)

# A map whose bytes are not UTF-8: the dump is still JSON and names the file.
assets = tempfile.mkdtemp(prefix="inkway-assets-")
shutil.copytree("assets", assets, dirs_exist_ok=True)
with open(os.path.join(assets, "maps", "map2.json"), "rb") as f:
    raw = f.read()
with open(os.path.join(assets, "maps", "map2.json"), "wb") as f:
    f.write(raw.replace(b'"StartPlace"', b'"Start\xff\xfePlace"', 1))
with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
    json.dump({"record": {"CurrentLevel": 1}, "steps": [{"frames": 2}]}, f)
    script = f.name
p = subprocess.run([play.BIN, "--headless", "--assets", assets, "--data-dir", tempfile.mkdtemp(prefix="inkway-e2e-"),
                    "--script", script, "--dump-state"], capture_output=True, timeout=60)
os.unlink(script)
out = p.stdout.decode("utf-8", "replace")
try:
    dumped = json.loads(out)
except json.JSONDecodeError:
    dumped = None
play.check(p.returncode == 1 and dumped is not None, "the run fails with a readable dump (%d)" % p.returncode)
play.check(dumped is not None and "map2.json" in dumped.get("error", ""), "the error names the map")
play.check(b"terminate" not in p.stderr, "no abort")

# A second game on a data folder that a running one holds stops with a message, and the
# first one's save is untouched.
import fcntl  # noqa: E402
before = play.stored(data)
with open(os.path.join(data, "prefs.lock"), "a+") as held:
    fcntl.flock(held, fcntl.LOCK_EX)
    p = subprocess.run([play.BIN, "--headless", "--data-dir", data, "--frames", "5"], capture_output=True, text=True,
                       timeout=60)
play.check(p.returncode == 1 and "in use by another running Inkway" in p.stderr,
           "a second instance is refused (%d): %s" % (p.returncode, p.stderr.strip()[-300:]))
play.check(play.stored(data) == before, "and the save is untouched")

# A broken project file stops the start with its name, whatever the mode.
with open(os.path.join(assets, "project.json"), "w") as f:
    f.write('{"layers": ')
for args in (["--headless", "--frames", "5"], ["--headless", "--demo"]):
    p = subprocess.run([play.BIN, "--assets", assets, "--data-dir", data] + args, capture_output=True, text=True, timeout=60)
    play.check(p.returncode == 1 and "project.json" in p.stderr and "terminate" not in p.stderr,
               "%s: a message, not an abort (%d): %s" % (" ".join(args), p.returncode, p.stderr.strip()[-300:]))
play.cleanup(data, assets)
play.finish("bad input")
