"""Renders the drawing view of every map in the level list at phone size and tiles the
pictures into one contact sheet, each tile labelled with its map number.

Run it through tools/contact_sheet.sh, which gives it a display (Xvfb):

    sh tools/contact_sheet.sh [build/inkway] [sheet.png] [--size 540x960] [--columns 6]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from play import probe_server  # noqa: E402
from png import read_png, write_png  # noqa: E402

# 3x5 digits for the tile labels, one string of rows per digit.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111",
}


def render(binary, assets, index, size, probe, out):
    """Starts the level at `index` from the main screen, presses play and writes the drawing
    view to `out`; answers the map's name from the state dump."""
    script = {"record": {"CurrentLevel": index, "UnlockedSkinIds": [0]}, "settings": {"SOUND": 0, "MUSIC": 0},
              "network": "reachable", "probe": probe,
              "steps": [{"frames": 10}, {"press": "OnClick_TapToFight"}, {"wait": 1.5}, {"frames": 5}]}
    data = tempfile.mkdtemp(prefix="inkway-sheet-")
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(script, f)
    try:
        cmd = [binary, "--data-dir", data, "--script", f.name, "--dump-state", "--size", size, "--screenshot", out]
        if assets:
            cmd += ["--assets", assets]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    finally:
        os.unlink(f.name)
        subprocess.run(["rm", "-rf", data])
    if p.returncode != 0 or not os.path.exists(out):
        raise SystemExit("map %d did not render (exit %d):\n%s" % (index + 1, p.returncode, p.stderr[-2000:]))
    try:
        return json.loads(p.stdout)["map"]["name"]
    except (ValueError, KeyError):
        return "?"


def shrink(path, factor):
    """Reads a screenshot and answers (w, h, RGB rows) averaged over factor x factor blocks."""
    w, h, bpp, rows = read_png(path)
    tw, th = w // factor, h // factor
    out = []
    n = factor * factor
    for ty in range(th):
        src = rows[ty * factor:(ty + 1) * factor]
        line = bytearray(tw * 3)
        for tx in range(tw):
            for c in range(3):
                s = 0
                for r in src:
                    base = tx * factor * bpp + c
                    for k in range(factor):
                        s += r[base + k * bpp]
                line[tx * 3 + c] = s // n
        out.append(line)
    return tw, th, out


def label(tile, tw, text, scale=5):
    """Stamps `text` (digits) in white on a dark plate at the tile's top left corner."""
    pad = scale
    width = len(text) * 4 * scale - scale + 2 * pad
    height = 5 * scale + 2 * pad
    for y in range(height):
        for x in range(min(width, tw)):
            tile[y][x * 3:x * 3 + 3] = b"\x1d\x25\x40"
    for i, ch in enumerate(text):
        bits = DIGITS.get(ch)
        if not bits:
            continue
        for gy in range(5):
            for gx in range(3):
                if bits[gy * 3 + gx] != "1":
                    continue
                for y in range(scale):
                    for x in range(scale):
                        px = pad + (i * 4 + gx) * scale + x
                        py = pad + gy * scale + y
                        if px < tw:
                            tile[py][px * 3:px * 3 + 3] = b"\xff\xff\xff"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary", nargs="?", default=os.path.join(ROOT, "build", "inkway"))
    ap.add_argument("sheet", nargs="?", default="contact_sheet.png")
    ap.add_argument("--assets", default="", help="assets folder (default: the game's own)")
    ap.add_argument("--size", default="540x960", help="phone screen size of each shot")
    ap.add_argument("--columns", type=int, default=6)
    ap.add_argument("--shrink", type=int, default=2, help="each tile is the shot divided by this")
    ap.add_argument("--only", default="", help="comma-separated map numbers (1-based) to render")
    ap.add_argument("--keep", default="", help="folder to keep the full-size shots in")
    args = ap.parse_args()

    assets = args.assets or os.path.join(ROOT, "assets")
    levels = json.load(open(os.path.join(assets, "config", "asset_manager.json")))["levels"]
    wanted = [int(n) - 1 for n in args.only.split(",") if n.strip()] or list(range(len(levels)))
    probe, _ = probe_server(200)  # answers 200, so the play button starts any level
    shots = tempfile.mkdtemp(prefix="inkway-shots-")
    keep = args.keep
    if keep:
        os.makedirs(keep, exist_ok=True)
    tiles = []
    for i in wanted:
        shot = os.path.join(keep or shots, "map%02d.png" % (i + 1))
        name = render(args.binary, args.assets, i, args.size, probe, shot)
        tw, th, tile = shrink(shot, args.shrink)
        label(tile, tw, str(i + 1))
        tiles.append((tw, th, tile))
        print("%2d  %-24s %s" % (i + 1, levels[i], name), flush=True)
        if not keep:
            os.unlink(shot)
    os.rmdir(shots)

    cols = min(args.columns, len(tiles))
    rows_n = (len(tiles) + cols - 1) // cols
    tw, th = tiles[0][0], tiles[0][1]
    gap = 6
    W, H = cols * tw + (cols + 1) * gap, rows_n * th + (rows_n + 1) * gap
    sheet = [bytearray(b"\x10\x14\x22" * W) for _ in range(H)]
    for k, (w, h, tile) in enumerate(tiles):
        ox = gap + (k % cols) * (tw + gap)
        oy = gap + (k // cols) * (th + gap)
        for y in range(min(h, th)):
            sheet[oy + y][ox * 3:(ox + min(w, tw)) * 3] = tile[y][:min(w, tw) * 3]
    write_png(args.sheet, W, H, sheet)
    print("contact sheet: %s (%dx%d, %d maps)" % (args.sheet, W, H, len(tiles)))


if __name__ == "__main__":
    main()
