#!/bin/sh
# Renders the UiTest canvas in a window under Xvfb and checks that the panel, the bar
# filled to 60 %, the radial fill and the button are drawn where the layout says.
# Usage: sh tests/e2e/ui_screenshot.sh path/to/inkway   (exit 77: skipped)
set -u
inkway="$1"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed (apt-get install xvfb xauth)"
    exit 77
fi
out=$(mktemp /tmp/inkway-ui-XXXXXX.png)
trap 'rm -f "$out"' EXIT
# Each run starts its search for a free display at a number of its own: parallel
# runs all starting at :99 could race for the same one.
if ! xvfb-run -a -n "$(( $$ % 3000 + 100 ))" -s "-screen 0 1280x1280x24" "$inkway" --scene UiTest --size 540x960 --frames 5 --screenshot "$out"; then
    echo "FAIL: the UiTest scene did not render"
    exit 1
fi
python3 - "$out" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
from png import read_png

w, h, bpp, rows = read_png(sys.argv[1])
assert (w, h) == (540, 960), "size %dx%d" % (w, h)
def px(x, y):  # y from the top
    r = rows[y]
    return tuple(r[x * bpp:x * bpp + 3])
checks = [
    ("backdrop", 10, 900, (0x1d, 0x25, 0x40)),
    ("panel", 60, 600, (0xfb, 0xfc, 0xff)),
    ("header", 75, 230, (0xff, 0x7a, 0x45)),
    ("bar filled at 30%", 196, 436, (0x3c, 0xcf, 0x6e)),
    ("bar filled at 55%", 288, 436, (0x3c, 0xcf, 0x6e)),
    ("bar empty at 65%", 325, 436, (0xe3, 0xe7, 0xf2)),
    ("radial filled, upper right", 307, 528, (0x5b, 0x8c, 0xff)),
    ("radial filled, lower left", 233, 602, (0x5b, 0x8c, 0xff)),
    ("radial empty, upper left", 233, 528, (0xe3, 0xe7, 0xf2)),
    ("radial hole", 270, 585, (0xfb, 0xfc, 0xff)),
    ("button", 160, 712, (0x34, 0xc7, 0x59)),
]
bad = 0
for name, x, y, want in checks:
    got = px(x, y)
    if max(abs(g - w_) for g, w_ in zip(got, want)) > 14:
        print("FAIL: %s at (%d, %d): got %s, want %s" % (name, x, y, got, want))
        bad += 1
# The coin icon of the reward line: gold pixels right of "250".
gold = sum(1 for x in range(355, 395) for y in range(320, 355) if px(x, y)[0] > 200 and 120 < px(x, y)[1] < 220 and px(x, y)[2] < 90)
if gold < 150:
    print("FAIL: no coin icon in the reward line (%d gold pixels)" % gold)
    bad += 1
sys.exit(1 if bad else 0)
PY
rc=$?
[ $rc -eq 0 ] && echo "ok: UiTest canvas rendered as laid out"
exit $rc
