"""The hint-arrow tool on a copy of the assets: it lays arrows along a map's reference
stroke into mapN.hints.json, makes the map place that file (keeping the rest of the
map's text as it was), changes nothing when run again, and --check tells a stale map."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HINTS = sys.argv[1] if len(sys.argv) > 1 else "build/tools/hints"
FAILED = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        FAILED.append(what)


def run(*args):
    p = subprocess.run([HINTS, "--assets", assets] + list(args), capture_output=True, text=True, timeout=240)
    print(p.stdout + p.stderr)
    return p


def read(path):
    with open(os.path.join(assets, path)) as f:
        return f.read()


assets = tempfile.mkdtemp(prefix="inkway-hints-assets-")
try:
    shutil.copytree("assets", assets, dirs_exist_ok=True)
    # A map as an author leaves it: no hints of its own yet.
    m = json.loads(read("maps/map5.json"))
    m["object"]["children"] = [c for c in m["object"]["children"] if c.get("tag") != "Hints" and c.get("name") != "Hints"]
    with open(os.path.join(assets, "maps", "map5.json"), "w") as f:
        json.dump(m, f, indent=1)
    if os.path.exists(os.path.join(assets, "maps", "map5.hints.json")):
        os.remove(os.path.join(assets, "maps", "map5.hints.json"))
    before = read("maps/map5.json")

    p = run("maps/map5.json", "maps/map4.json")
    check(p.returncode == 0, "the tool ran (exit %d)" % p.returncode)
    check("wrote  maps/map5.json" in p.stdout, "map5 was given its arrows")
    hints = json.loads(read("maps/map5.hints.json"))["object"]
    arrows = hints["children"]
    check(hints["tag"] == "Hints" and len(arrows) >= 3, "a hints object with arrows: %d" % len(arrows))
    check(all(a["template"] == "templates/hint_arrow.json" for a in arrows), "each arrow is the arrow template")
    after = json.loads(read("maps/map5.json"))
    placed = [c for c in after["object"]["children"] if c.get("name") == "Hints"]
    check(placed == [{"name": "Hints", "template": "maps/map5.hints.json"}], "the map places them: %s" % placed)
    line = re.compile(r',\n[ \t]*\{"name": "Hints", "template": "maps/map5\.hints\.json"\}')
    check(line.sub("", read("maps/map5.json"), count=1) == before, "the rest of the map's text is kept")

    p = run("maps/map5.json", "maps/map4.json")
    check(p.returncode == 0 and "0 rewritten" in p.stdout, "a second run changes nothing")
    p = run("--check", "maps/map5.json")
    check(p.returncode == 0, "--check passes on maps just laid")

    # The author moves the reference stroke: the arrows are stale until laid again.
    sol = json.loads(read("maps/map5.solution.json"))
    sol["stroke"] = [p if isinstance(p, str) else [p[0] + 0.8, p[1]] for p in sol["stroke"]]
    with open(os.path.join(assets, "maps", "map5.solution.json"), "w") as f:
        json.dump(sol, f)
    p = run("--check", "maps/map5.json")
    check(p.returncode == 1 and "stale  maps/map5.json" in p.stdout, "--check tells the stale map")
    check(json.loads(read("maps/map5.hints.json"))["object"]["children"] == arrows, "--check writes nothing")
finally:
    shutil.rmtree(assets, ignore_errors=True)

sys.exit(1 if FAILED else 0)
