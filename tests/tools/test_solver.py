"""The automatic solver: it wins small shipped maps through real scripted runs, and on a
map whose finish is walled off it says why it cannot."""
import os
import shutil
import subprocess
import sys
import tempfile

SOLVER = sys.argv[1] if len(sys.argv) > 1 else "build/tools/solver"
HERE = os.path.dirname(os.path.abspath(__file__))
FAILED = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        FAILED.append(what)


assets = tempfile.mkdtemp(prefix="inkway-solver-assets-")
try:
    shutil.copytree("assets", assets, dirs_exist_ok=True)
    shutil.copy(os.path.join(HERE, "fixtures", "walled_off.json"), os.path.join(assets, "maps", "walled_off.json"))
    maps = ["maps/map2.json", "maps/map3.json", "maps/map4.json", "maps/walled_off.json"]
    p = subprocess.run([SOLVER, "--assets", assets, "--jobs", "2"] + maps, capture_output=True, text=True, timeout=240)
    print(p.stdout)
    check(p.returncode == 0, "the solver ran (exit %d): %s" % (p.returncode, p.stderr.strip()[-400:]))
    lines = {l.split()[0]: l for l in p.stdout.splitlines() if l.startswith("maps/")}
    # A plain corridor, a toilet behind its button (the button must be visited), a guard.
    for m in maps[:3]:
        check(m in lines and " solved: " in lines[m], "%s is solved: %s" % (m, lines.get(m)))
    w = lines.get("maps/walled_off.json", "")
    check("unsolved: no way on the floor from the start to the finish" in w, "the walled-off map says why: " + w)
    check("ratio solved: 0.750" in p.stdout, "three of the four maps count as solved")
finally:
    shutil.rmtree(assets, ignore_errors=True)

sys.exit(1 if FAILED else 0)
