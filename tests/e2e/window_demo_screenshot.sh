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
xvfb-run -a -s "-screen 0 1080x1920x24" "$INKWAY" --scene Demo --screenshot "$PNG" --frames 20 --size 540x960 \
    >"$OUT/log" 2>&1
rc=$?
if [ $rc -ne 0 ] || [ ! -s "$PNG" ]; then
    echo "FAIL: inkway --screenshot exited $rc and wrote no PNG at $PNG"
    cat "$OUT/log"
    exit 1
fi
python3 - "$PNG" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, w, h = 8, b'', 0, 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        assert depth == 8 and ctype in (2, 6), 'expected 8-bit RGB(A)'
        bpp = 4 if ctype == 6 else 3
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * bpp
rows, prev, i = [], bytearray(stride), 0
for y in range(h):
    f = raw[i]; line = bytearray(raw[i + 1:i + 1 + stride]); i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line)); prev = line
colours, counts = set(), {}
for y in range(0, h, 3):
    r = rows[y]
    for x in range(0, w, 3):
        px = r[x * bpp:x * bpp + 3]
        colours.add(px)
        counts[px] = counts.get(px, 0) + 1
top = max(counts.values()) / sum(counts.values())
print('screenshot %dx%d: %d colours, most common covers %.0f%%' % (w, h, len(colours), top * 100))
if (w, h) != (540, 960): sys.exit('FAIL: expected 540x960')
if len(colours) < 200: sys.exit('FAIL: the picture is nearly blank')
if top > 0.8: sys.exit('FAIL: one colour fills the picture')
print('1 passed, 0 failed')
PY
