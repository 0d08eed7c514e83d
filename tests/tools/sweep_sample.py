"""A sample of the fairness sweep (`solver --sweep`, README "Fairness sweep"): every level
at a few release times, early, midway and late, drawn at a finger's pace. At each a
winning stroke must exist (found by the solver, won by a real scripted run), and from
the fourth level on no lazy stroke may win (here at one time; tests/e2e/test_levels.py
plays them at three others). The whole sweep (0 to 20 s every 0.5 s) is too long for
`make test`; this sample runs in a few minutes on two cores."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import play_order  # noqa: E402

SOLVER = sys.argv[1] if len(sys.argv) > 1 else "build/tools/solver"
TIMES = "0,9.5,19"
LAZY_TIMES = "9.5"  # the level test plays the lazy strokes at three more

# KNOWN UNFAIR, BEING FIXED: the maps that fell short of the sweep when it was written
# (the maps are being made fair at every release time); see tests/support/play_order.py:
# take a map off the list as its fix lands, so the list only shrinks.
KNOWN_UNFAIR = {
    "map4": "lazy strokes win",
    "map5": "lazy strokes win",
    "map6": "lazy strokes win",
    "map8": "lazy strokes win",
    "map14": "lazy strokes win",
    "map18": "lazy strokes win and no winning stroke found at some release times",
    "map20": "lazy strokes win",
    "map28": "lazy strokes win and no winning stroke found at some release times",
    "map30": "lazy strokes win and no winning stroke found at some release times",
    "map40": "no winning stroke found at some release times",
}

p = subprocess.run([SOLVER, "--sweep", "--times", TIMES, "--lazy-times", LAZY_TIMES, "--jobs", str(max(2, os.cpu_count() or 2))],
                   capture_output=True, text=True, timeout=1500)
print(p.stdout)
failed = []
if p.returncode != 0:
    failed.append("the sweep ran (exit %d): %s" % (p.returncode, p.stderr[-600:]))

short = {}
for line in p.stdout.splitlines():
    m = re.match(r"\s+(maps/\S+) (unfair at .*|lazy stroke .*)", line)
    if m:
        short.setdefault(play_order.map_name(m.group(1)), []).append(m.group(2))
ratios = dict(re.findall(r"^ratio (\w+): ([0-9.]+)$", p.stdout, re.M))
if set(ratios) != {"fair_release_times", "lazy_strokes_lost", "solved"}:
    failed.append("the sweep prints its three ratios: %s" % ratios)

failed += play_order.known_unfair(KNOWN_UNFAIR, short, "at every release time")

for f in failed:
    print("FAIL", f)
print("sweep sample: %s" % ("%d failure(s)" % len(failed) if failed else "ok"))
sys.exit(1 if failed else 0)
