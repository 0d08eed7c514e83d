"""Kill -9 at random moments while the game plays and saves: every restart must find a
complete record, the one last committed or the one before, and progress never goes back.

Each round plays the current level with its reference stroke through the finale and the
plain reward (which pays and advances in one write), and is killed somewhere along the
way. The record is then read as the next start would read it. Prints `ratio saves_intact`."""
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ROUNDS = int(os.environ.get("INKWAY_KILL9_ROUNDS", "24"))
rng = random.Random(int(os.environ.get("INKWAY_KILL9_SEED", "9")))

with open("assets/config/asset_manager.json") as f:
    levels = json.load(f)["levels"]


def script_for(level):
    with open(os.path.join("assets", levels[level][:-5] + ".solution.json")) as f:
        stroke = json.load(f)
    return {"network": "reachable", "steps": [
        {"frames": 5}, {"press": "OnClick_TapToFight"}, {"wait": 0.5}, stroke,
        {"until": "tapScreen", "timeout": 60}, {"taps": 80, "every": 3},
        {"until": "winPanel", "timeout": 30}, {"press": "OnClick_NoThanks"}, {"frames": 30}]}


def read_record(data):
    """What the next start reads: parsed, or an error string."""
    path = os.path.join(data, "prefs.sqlite3")
    if not os.path.exists(path):
        return None
    con = sqlite3.connect(path)
    try:
        row = con.execute("select value from prefs where key = 'USERDATA'").fetchone()
    finally:
        con.close()
    if row is None:
        return None
    try:
        return json.loads(row[0])
    except (TypeError, ValueError) as e:
        return "unreadable: %s" % e


def coin_value(level):
    """Gold the level's coins pay in all (each pays into the save as it is touched)."""
    with open(os.path.join("assets", levels[level])) as f:
        tree = json.load(f)["object"]
    total = 0

    def amount_of(components):
        for c in components or []:
            if c.get("type") == "Gold" and "goldAmount" in c:
                return c["goldAmount"]
        return None

    def walk(o):
        nonlocal total
        own = amount_of(o.get("components"))
        if "template" in o:
            with open(os.path.join("assets", o["template"])) as t:
                base = amount_of(json.load(t)["object"].get("components"))
            if own is not None or base is not None:
                total += own if own is not None else base
        elif own is not None:
            total += own
        for ch in o.get("children", []):
            walk(ch)
    walk(tree)
    return total


def progress(rec):
    return (rec.get("CurrentLevel", 0), rec.get("Gold", 0)) if isinstance(rec, dict) else (0, 0)


data = tempfile.mkdtemp(prefix="inkway-kill9-")
# One whole round untouched first: how long a round takes here, and that it wins.
path = os.path.join(data, "round.json")
with open(path, "w") as f:
    json.dump(script_for(0), f)
t0 = time.monotonic()
p = subprocess.run([play.BIN, "--headless", "--data-dir", data, "--script", path], capture_output=True, text=True,
                   timeout=120)
full = time.monotonic() - t0
play.check(p.returncode == 0, "an untouched round wins: %s" % p.stderr[-500:])
rec = read_record(data)
play.check(progress(rec) == (1, 100), "and pays and advances once: %s" % (progress(rec),))

intact = 0
last = progress(rec)
def reset(data):
    """Back to level 1 with no gold, as a new player (the last level pays without advancing)."""
    con = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    con.execute("update prefs set value = ? where key = 'USERDATA'", (json.dumps({"CurrentLevel": 0, "Gold": 0}),))
    con.commit()
    con.close()


for r in range(ROUNDS):
    if last[0] >= len(levels) - 1:
        reset(data)
        last = (0, 0)
    level = last[0]
    with open(path, "w") as f:
        json.dump(script_for(level), f)
    child = subprocess.Popen([play.BIN, "--headless", "--data-dir", data, "--script", path],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, full * 1.1))
    child.send_signal(signal.SIGKILL)
    child.wait()
    rec = read_record(data)
    now = progress(rec)
    ok = isinstance(rec, dict)
    # A round commits at most one win: the record is the last one or one step on, never
    # behind, and a paid win always carries its level (100 gold, in the same write). Coins
    # picked up on the way pay on their own, so gold may also grow by up to their value.
    coins = coin_value(level)
    adv, gained = now[0] - last[0], now[1] - last[1]
    ok = ok and adv in (0, 1) and 0 <= gained <= 100 * adv + coins and (adv == 0 or gained >= 100)
    if ok:
        intact += 1
    else:
        print("round %d: before %s, after %s: %r" % (r, last, now, rec if not isinstance(rec, dict) else ""))
    last = max(last, now)

print("ratio saves_intact: %.3f (%d of %d kills, a round takes %.2f s)" % (intact / ROUNDS, intact, ROUNDS, full))
play.check(intact == ROUNDS, "every kill left an intact record")
play.cleanup(data)
play.finish("kill -9")
