"""Every map of the level list, in play order: its reference stroke wins it with time to
spare, and from the fourth map on the straight stroke from the start to the toilet does
not (the map is a real puzzle). The maps play in parallel processes."""
import json
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = json.load(open(os.path.join(ASSETS, "config", "asset_manager.json")))["levels"]
FIRST_PUZZLE = 3  # the first three maps teach drawing, walls and the clock
dirs = []


def read(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def time_limit(path):
    return next(c["timeLimit"] for c in read(path)["object"]["components"] if c["type"] == "MapElement")


def play_map(index, stroke_step):
    """Plays the map at `index` of the list with a stroke step (a {"stroke": ...} step)
    until the level is over; answers the dump. A stroke the map refuses never starts the
    walk, so the wait is bounded by the map's own time limit."""
    limit = time_limit(LEVELS[index])
    record = {"CurrentLevel": index, "isPlaying": True, "UnlockedSkinIds": [0]}
    dump, d = play.run({"record": record, "steps": [{"frames": 10}, stroke_step,
                                                   {"until": "over", "timeout": limit + 4}]}, expect_ok=False)
    dirs.append(d)
    return dump


def reference(index):
    path = LEVELS[index]
    dump = play_map(index, read(path.replace(".json", ".solution.json")))
    return index, dump


def straight(index):
    return index, play_map(index, {"stroke": ["start", "finish"], "step": 0.25})


def state(dump):
    return (dump.get("character") or {}).get("playerState")


def name(index):
    return os.path.basename(LEVELS[index])[:-len(".json")]


play.check(len(set(LEVELS)) == len(LEVELS), "no map is listed twice: %s" % LEVELS)
# Beside each map lie files of its own (mapN.solution.json, mapN.hints.json, ...).
on_disk = sorted(f for f in os.listdir(os.path.join(ASSETS, "maps")) if f.endswith(".json") and f.count(".") == 1)
play.check(sorted(os.path.basename(l) for l in LEVELS) == on_disk, "every map file is in the list: %s" % on_disk)

jobs = [(reference, i) for i in range(len(LEVELS))] + [(straight, i) for i in range(FIRST_PUZZLE, len(LEVELS))]
with ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
    results = list(pool.map(lambda job: (job[0].__name__,) + job[0](job[1]), jobs))

for kind, i, dump in results:
    where = "%d %s" % (i + 1, name(i))
    if kind == "reference":
        play.check((dump.get("map") or {}).get("name", "").lower() == name(i),
                   "%s: the list's entry spawns its own map: %s" % (where, (dump.get("map") or {}).get("name")))
        play.check(state(dump) == "Win", "%s: the reference stroke wins: %s %s" % (where, state(dump), dump.get("error")))
        # Fair: the reference walk ends with at least a second on the clock. Tight: no
        # more than a few seconds, or the clock never matters.
        left = (dump.get("map") or {}).get("timeLimit", -1)
        play.check(1 <= left <= 5, "%s: the reference ends with 1 to 5 s left: %s" % (where, left))
    else:
        play.check(state(dump) != "Win", "%s: the straight stroke does not win: %s" % (where, dump.get("character")))

play.cleanup(*dirs)
play.finish("levels")
