"""Two headless demos at once (the test suite beside a player's `make play`): each keeps
its saves in a folder of its own, so both win every map, touch no other run's folder and
leave nothing behind."""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

# A temporary folder of the test's own, so the leftovers check sees only these two runs.
tmp = tempfile.mkdtemp(prefix="inkway-e2e-demo-")
env = dict(os.environ, TMPDIR=tmp)
# Another run's save folder under a name a demo might pick: it must survive.
other = os.path.join(tmp, "inkway-demo-0")
os.makedirs(other)
with open(os.path.join(other, "prefs.sqlite3"), "w") as f:
    f.write("another run's save")
runs = [subprocess.Popen([play.BIN, "--headless", "--demo"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True, env=env) for _ in range(2)]
for n, p in enumerate(runs):
    out, err = p.communicate(timeout=240)
    last = out.strip().splitlines()[-1] if out.strip() else ""
    play.check(p.returncode == 0 and last.endswith(" 0 not won"), "demo %d wins every map: %s %s" % (n, last, err[-300:]))
play.check(os.path.exists(os.path.join(other, "prefs.sqlite3")), "another run's save folder is left alone")
play.check(glob.glob(os.path.join(tmp, "inkway-demo-*")) == [other], "the demos removed their own save folders: %s"
           % glob.glob(os.path.join(tmp, "inkway-demo-*")))
play.cleanup(tmp)
play.finish("demo side by side")
