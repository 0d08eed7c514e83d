"""Kill -9 at random moments while the game plays and saves: every restart must find a
complete record, the one last committed or the one before, and progress never goes back.

Each round plays the current level with its reference stroke through the finale and the
plain reward (which pays and advances in one write), and is killed somewhere along the
way. The record is then read as the next start would read it. Where strace is installed,
a plain win, a bonus win, a skin purchase and a free unlock are also each killed at the
store's own system calls, one at a time. Prints `ratio saves_intact` with the kills of
each kind."""
import json
import os
import random
import shutil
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
        if not con.execute("select 1 from sqlite_master where name = 'prefs'").fetchone():
            return None  # killed before the first start made its table: nothing saved yet
        row = con.execute("select value from prefs where key = 'USERDATA'").fetchone()
    finally:
        con.close()
    if row is None:
        return None
    try:
        return json.loads(row[0])
    except (TypeError, ValueError) as e:
        return "unreadable: %s" % e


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
    # behind, and a paid win always carries its level (100 gold with each level). Coins
    # picked up on the way pay on touch, less than 100 in a round, so a win's gold
    # without its level (or the level without its gold) still shows.
    coins = (now[1] - last[1]) - 100 * (now[0] - last[0])
    ok = ok and now >= last and now[0] - last[0] <= 1 and 0 <= coins < 100
    if ok:
        intact += 1
    else:
        print("round %d: before %s, after %s: %r" % (r, last, now, rec if not isinstance(rec, dict) else ""))
    last = max(last, now)

random_intact = intact
kills = ROUNDS

# Where strace is installed: a kill at each system call that touches the store (writes,
# syncs, truncations, unlinks of the database, its journal and its write-ahead log), one
# call at a time, each from the same saved state. The record must then be the one before
# the round or the one the round commits, for each kind of round: a plain win, a bonus
# win (the gold and the level in one write, then the gift progress step), a skin bought
# for gold and a free unlock (the gold, the lists and the worn skin in one write).
SYSCALLS = "pwrite64,write,fdatasync,fsync,ftruncate,unlink,rename"
AT_MOST = int(os.environ.get("INKWAY_KILL9_SYSCALLS", "40"))


def won(level, button):
    """A round that wins `level` and takes the reward behind `button`."""
    script = script_for(level)
    script["steps"][-2:] = [{"press": button}, {"frames": 30}]
    if button == "OnClick_Ads":  # the gift progress screen follows while skins are left
        script["steps"] += [{"until": "button:Onclick_NoThanks", "timeout": 10}, {"press": "Onclick_NoThanks"},
                            {"frames": 30}]
    return script


def unlock(button):
    return {"steps": [{"frames": 5}, {"press": "OnSkinScreen"}, {"until": "skinScreen", "timeout": 2},
                      {"press": button}, {"wait": 0.3}, {"press": "OnClick_Back"}, {"frames": 5}]}


def skins(rec):
    """What a purchase changes, as the next start reads it."""
    if not isinstance(rec, dict):
        return None
    return (rec.get("Gold", 0), rec.get("CurrentSkinId", 0), tuple(rec.get("UnlockedSkinIds", [])),
            tuple(rec.get("CanUnlockSkinIds", [])))


def kill_at_store_calls(saved, script, view, grown):
    """Kills `script` at each of its store calls in turn, each time from `saved` (a store
    file, or None for a first start). `view` picks what the round changes from a record,
    `grown(before, after)` says the untouched round committed what it should. Answers
    (intact, kills, calls)."""
    base = tempfile.mkdtemp(prefix="inkway-kill9-base-")
    if saved:
        shutil.copy(saved, base)
    before = read_record(base)
    with open(path, "w") as f:
        json.dump(script, f)

    # A sanitizer build's leak check cannot run under ptrace: it is off in traced runs.
    traced_env = dict(os.environ)
    traced_env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))

    def traced(folder, *extra):
        store = os.path.join(folder, "prefs.sqlite3")
        files = [a for f in ("", "-journal", "-wal") for a in ("-P", store + f)]
        return subprocess.run(["strace", "-f", "-qq", *files, *extra, play.BIN, "--headless", "--data-dir", folder,
                               "--script", path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=120, env=traced_env)

    def fresh():
        folder = tempfile.mkdtemp(prefix="inkway-kill9-at-")
        for name in os.listdir(base):
            shutil.copy(os.path.join(base, name), folder)
        return folder

    folder = fresh()
    log = os.path.join(folder, "calls.trace")
    p = traced(folder, "-e", "trace=" + SYSCALLS, "-o", log)
    play.check(p.returncode == 0, "a traced round plays through: %s" % p.stderr[-500:])
    after = read_record(folder)
    play.check(grown(before, after), "the traced round commits its change: %s -> %s" % (before, after))
    seen = {}
    calls = []
    with open(log) as f:
        for line in f:
            name = line.split(None, 1)[1].split("(", 1)[0] if " " in line else ""
            if name in SYSCALLS.split(","):
                seen[name] = seen.get(name, 0) + 1
                calls.append((name, seen[name]))
    play.cleanup(folder)
    play.check(len(calls) >= 4, "the round's save made store calls: %s" % calls)
    pick = calls if len(calls) <= AT_MOST else [calls[i * len(calls) // AT_MOST] for i in range(AT_MOST)]
    good = 0
    for name, n in pick:
        folder = fresh()
        p = traced(folder, "-o", "/dev/null", "-e", "inject=%s:signal=SIGKILL:when=%d" % (name, n))
        rec = read_record(folder)
        # Complete (every field of the round's own commit), with the change from before
        # the round or after it: a first start also commits its fresh record early on.
        whole = rec is None and before is None or isinstance(rec, dict) and rec.keys() == after.keys()
        if p.returncode != 0 and whole and view(rec) in (view(before), view(after)):
            good += 1
        else:
            print("kill at %s #%d from %s: exit %d, record %r" % (name, n, "a save" if saved else "nothing",
                                                                 p.returncode, rec))
        play.cleanup(folder)
    play.cleanup(base)
    return good, len(pick), len(calls)


def with_record(saved, **fields):
    """A copy of the store file `saved` whose record has `fields` changed."""
    folder = tempfile.mkdtemp(prefix="inkway-kill9-rec-")
    shutil.copy(saved, folder)
    out = os.path.join(folder, "prefs.sqlite3")
    rec = read_record(folder)
    rec.update(fields)
    con = sqlite3.connect(out)
    con.execute("update prefs set value = ? where key = 'USERDATA'", (json.dumps(rec),))
    con.commit()
    con.close()
    return out


syscall_intact = syscall_kills = 0
counts = []
if shutil.which("strace"):
    if last[0] >= len(levels) - 1:
        reset(data)
    saved = os.path.join(data, "prefs.sqlite3")
    level = progress(read_record(data))[0]
    advanced = lambda b, a: progress(a)[0] == progress(b)[0] + 1
    bought = lambda cost: lambda b, a: skins(a) is not None and skins(b) is not None and \
        skins(a)[0] == skins(b)[0] - cost and len(skins(a)[2]) == len(skins(b)[2]) + 1 and skins(a)[2][-1] == skins(a)[1] \
        and skins(a)[1] not in skins(a)[3] and len(skins(a)[3]) == len(skins(b)[3]) - 1
    # Five level wins behind it, so the free unlock is earned.
    rich = with_record(saved, Gold=500, UnlockedSkinIds=[0], CanUnlockSkinIds=[1, 2, 3, 4, 5], CurrentSkinId=0,
                       freeSkinWins=5)
    gifted = with_record(saved, CanUnlockSkinIds=[1, 2, 3])
    rounds = [
        # A first start (the store created, its journal mode set) and a later one.
        ("plain win, first start", None, script_for(0), progress, advanced),
        ("plain win", saved, script_for(level), progress, advanced),
        ("bonus win", gifted, won(level, "OnClick_Ads"), progress,
         lambda b, a: advanced(b, a) and progress(a)[1] == progress(b)[1] + 300),
        ("purchase", rich, unlock("OnClick_Buy"), skins, bought(500)),
        ("free unlock", rich, unlock("OnClick_AdsBuy"), skins, bought(0)),
    ]
    for label, start, script, view, grown in rounds:
        good, n, total = kill_at_store_calls(start, script, view, grown)
        syscall_intact += good
        syscall_kills += n
        counts.append("%d %s" % (n, label))
        print("%s: killed at %d of the round's %d store calls, %d intact" % (label, n, total, good))
    play.cleanup(os.path.dirname(rich), os.path.dirname(gifted))
else:
    print("strace is not installed: kills at random moments only")

intact = random_intact + syscall_intact
kills = ROUNDS + syscall_kills
print("ratio saves_intact: %.3f (%d of %d kills: %d at random moments, a round taking %.2f s; %d at store calls: %s)"
      % (intact / kills, intact, kills, ROUNDS, full, syscall_kills, ", ".join(counts)))
play.check(intact == kills, "every kill left an intact record")
play.cleanup(data)
play.finish("kill -9")
