#!/bin/sh
# Renders the demo scene in a real window under Xvfb (software GL) and checks that
# the PNG it writes shows a scene: the right size, many colours, not just the sky.
# Usage: sh tests/e2e/window_demo_screenshot.sh path/to/inkway   (exit 77 = skipped)
set -u
INKWAY="$1"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is not installed (apt-get install xvfb xauth), so no window test"
    exit 77
fi
if ! command -v python3 >/dev/null 2>&1; then
    echo "SKIPPED: python3 is needed to read the PNG"
    exit 77
fi
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
PNG="$OUT/demo.png"
# Each run starts its search for a free display at a number of its own: parallel
# runs all starting at :99 could race for the same one.
xvfb-run -a -n "$(( $$ % 3000 + 100 ))" -s "-screen 0 1080x1920x24" "$INKWAY" --scene Demo --screenshot "$PNG" --frames 20 --size 540x960 \
    >"$OUT/log" 2>&1
rc=$?
if [ $rc -ne 0 ] || [ ! -s "$PNG" ]; then
    echo "FAIL: inkway --screenshot exited $rc and wrote no PNG at $PNG"
    cat "$OUT/log"
    exit 1
fi
python3 - "$PNG" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
from png import read_png
w, h, bpp, rows = read_png(sys.argv[1])
colours, counts = set(), {}
for y in range(0, h, 3):
    r = rows[y]
    for x in range(0, w, 3):
        px = bytes(r[x * bpp:x * bpp + 3])
        colours.add(px)
        counts[px] = counts.get(px, 0) + 1
top = max(counts.values()) / sum(counts.values())
print('screenshot %dx%d: %d colours, most common covers %.0f%%' % (w, h, len(colours), top * 100))
if (w, h) != (540, 960): sys.exit('FAIL: expected 540x960')
if len(colours) < 200: sys.exit('FAIL: the picture is nearly blank')
if top > 0.8: sys.exit('FAIL: one colour fills the picture')
print('1 passed, 0 failed')
PY
