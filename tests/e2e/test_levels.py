"""Every map of the level list, in play order, played as a person plays it.

- Its reference stroke wins it with time to spare (played as the demo plays it), and,
  drawn at a finger's pace (6 units a second), wins when lifted early, midway and late
  in each of its winning windows: the release times, seconds after the level's load,
  that its solution file lists under "windows" ([[from, to], ...]; without them the
  stroke must win at any release from 0 to 20 s). A window lasts 1.5 s at least.
- From the fourth map on, no lazy stroke wins at any of a few release times: straight
  to the toilet, both L shapes, along the left and the right wall, the widest detour
  (the solver reads them from each map's floor: `solver --lazy-strokes`).

The runs play in parallel processes."""
import json
import math
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import play  # noqa: E402
import play_order  # noqa: E402

ASSETS = play_order.ASSETS
LEVELS = play_order.levels()
SOLVER = os.path.join(os.path.dirname(os.path.abspath(play.BIN)), "tools", "solver")
FIRST_PUZZLE = 3  # the first three maps teach drawing, walls and the clock
PACE = 6  # units a second: a finger's pace
DEFAULT_WINDOW = [0, 20]
SHORTEST_WINDOW = 1.5
LAZY_TIMES = [0, 6.5, 13]  # release times of the lazy strokes
DT = 1 / 60

# KNOWN UNFAIR, BEING FIXED: the maps that fell short of the paced checks when they
# were written (the maps are being made fair at every release time); see
# tests/support/play_order.py: take a map off the list as its fix lands, so the list
# only shrinks.
KNOWN_UNFAIR = {
    "map4": "lazy strokes win",
    "map5": "lazy strokes win",
    "map6": "the reference loses at a finger's pace and lazy strokes win",
    "map8": "lazy strokes win",
    "map14": "lazy strokes win",
    "map18": "lazy strokes win",
    "map20": "lazy strokes win",
    "map25": "the reference loses at a finger's pace and lazy strokes win",
    "map28": "the reference loses at a finger's pace and lazy strokes win",
    "map30": "lazy strokes win",
    "map39": "the reference loses at a finger's pace",
}

dirs = []


def read(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def time_limit(path):
    return next(c["timeLimit"] for c in read(path)["object"]["components"] if c["type"] == "MapElement")


def play_map(index, steps, timeout):
    """Plays the map at `index` of the list with these steps until the level is over (or
    `timeout` seconds of game time); answers the dump."""
    record = {"CurrentLevel": index, "isPlaying": True, "UnlockedSkinIds": [0]}
    dump, d = play.run({"record": record, "steps": steps + [{"until": "over", "timeout": timeout}]}, expect_ok=False)
    dirs.append(d)
    return dump


def state(dump):
    return (dump.get("character") or {}).get("playerState")


def name(index):
    return play_order.map_name(LEVELS[index])


def draw_frames(points, ends, step):
    """Frames a scripted run takes to draw these points (as the runner counts them)."""
    world = [ends[p] if isinstance(p, str) else p for p in points]
    moves = sum(max(1, math.ceil(math.hypot(b[0] - a[0], b[1] - a[1]) / step)) for a, b in zip(world, world[1:]))
    return moves + 2


def paced(stroke, ends, release):
    """The stroke step drawn at a finger's pace and lifted `release` s after the load, or
    as soon as it can be drawn (with two frames to spare) when that is later."""
    earliest = (draw_frames(stroke["stroke"], ends, PACE * DT) + 4) * DT
    return {"stroke": stroke["stroke"], "pace": PACE, "release": round(max(release, earliest), 3)}


def window_times(windows):
    """Early, midway and late in each window, a quarter second in from its ends."""
    times = []
    for a, b in windows:
        for t in (a + 0.25, (a + b) / 2, b - 0.25):
            t = round(max(a, min(b, t)) * 4) / 4
            if t not in times:
                times.append(t)
    return times


play.check(len(set(LEVELS)) == len(LEVELS), "no map is listed twice: %s" % LEVELS)
# Beside each map lie files of its own (mapN.solution.json, mapN.hints.json, ...).
on_disk = sorted(f for f in os.listdir(os.path.join(ASSETS, "maps")) if f.endswith(".json") and f.count(".") == 1)
play.check(sorted(os.path.basename(l) for l in LEVELS) == on_disk, "every map file is in the list: %s" % on_disk)

solutions = [read(p.replace(".json", ".solution.json")) for p in LEVELS]
windows = []
for i, sol in enumerate(solutions):
    w = sol.get("windows", [DEFAULT_WINDOW])
    ok = isinstance(w, list) and w and all(isinstance(x, list) and len(x) == 2 and x[1] - x[0] >= SHORTEST_WINDOW
                                           for x in w)
    play.check(ok, "%s: its winning windows are [from, to] pairs %g s long at least: %s" % (name(i), SHORTEST_WINDOW, w))
    windows.append(w if ok else [DEFAULT_WINDOW])

lazy = {}
p = subprocess.run([SOLVER, "--lazy-strokes", "--jobs", str(max(2, os.cpu_count() or 2))] + LEVELS[FIRST_PUZZLE:],
                   capture_output=True, text=True, timeout=240)
play.check(p.returncode == 0, "the solver reads the lazy strokes (exit %d): %s" % (p.returncode, p.stderr[-400:]))
for line in p.stdout.splitlines():
    entry = json.loads(line)
    lazy[entry["map"]] = entry["strokes"]
    play.check(not entry.get("error") and len(entry["strokes"]) >= 3,
               "%s: its lazy strokes are read from its floor: %s" % (entry["map"], entry.get("error") or entry["strokes"]))


def reference(index):
    """As the demo plays it; answers the dump."""
    return play_map(index, [{"frames": 10}, solutions[index]], time_limit(LEVELS[index]) + 4)


results = {}
with ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
    refs = list(pool.map(reference, range(len(LEVELS))))
    ends = []
    for i, dump in enumerate(refs):
        m = dump.get("map") or {}
        ends.append({"start": [m["start"][0], m["start"][2]], "finish": [m["finish"][0], m["finish"][2]]}
                    if m.get("start") and m.get("finish") else None)
    jobs = []
    for i in range(len(LEVELS)):
        if not ends[i]:
            continue
        for t in window_times(windows[i]):
            jobs.append((i, "reference", t, paced(solutions[i], ends[i], t)))
        if i >= FIRST_PUZZLE:
            for s in lazy.get(LEVELS[i], []):
                for t in LAZY_TIMES:
                    jobs.append((i, s["name"], t, paced(s, ends[i], t)))
    runs = list(pool.map(lambda j: (j, play_map(j[0], [j[3]], j[3]["release"] + time_limit(LEVELS[j[0]]) + 4)), jobs))

for i, dump in enumerate(refs):
    where = "%d %s" % (i + 1, name(i))
    play.check((dump.get("map") or {}).get("name", "").lower() == name(i),
               "%s: the list's entry spawns its own map: %s" % (where, (dump.get("map") or {}).get("name")))
    play.check(state(dump) == "Win", "%s: the reference stroke wins: %s %s" % (where, state(dump), dump.get("error")))
    # Fair: the reference walk ends with at least a second on the clock. Tight: no
    # more than a few seconds, or the clock never matters.
    left = (dump.get("map") or {}).get("timeLimit", -1)
    play.check(1 <= left <= 5, "%s: the reference ends with 1 to 5 s left: %s" % (where, left))

# What fell short, by map: the paced reference's losses and the lazy strokes' wins.
short = {}
for (i, kind, t, step), dump in runs:
    won = state(dump) == "Win"
    if kind == "reference" and not won:
        short.setdefault(name(i), []).append("the reference at %s/s lifted %g s after the load ends %s %s" % (
            PACE, step["release"], state(dump), dump.get("error") or ""))
    elif kind != "reference" and won:
        short.setdefault(name(i), []).append("the lazy stroke \"%s\" lifted %g s after the load wins: %s" % (
            kind, step["release"], json.dumps(step["stroke"])))

for what in play_order.known_unfair(KNOWN_UNFAIR, short, "at a finger's pace", LEVELS):
    play.check(False, what)

play.cleanup(*dirs)
play.finish("levels")
