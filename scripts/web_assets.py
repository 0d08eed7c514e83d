#!/usr/bin/env python3
"""Lays out the assets the browser build packs into inkway.data: assets/ as it stands,
without the files only the tools and the desktop's demo read (each map's reference
stroke, mapN.solution.json), and with every PNG recompressed losslessly by zopflipng
(Debian's zopfli; the same pixels in about half the bytes of the PNGs our tools write).
Only what changed since the last run is redone; what left assets/ leaves OUT too.

    python3 scripts/web_assets.py ASSETS OUT
"""
import os
import shutil
import subprocess
import sys

# Read by the tools (solver, level checker) and the desktop's --demo, never by the game.
TOOLS_ONLY = (".solution.json",)


def fresh(src, dst):
    return os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src)


def place(src, dst, zopflipng):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    tmp = dst + ".tmp"
    if zopflipng and src.endswith(".png"):
        r = subprocess.run([zopflipng, "-y", "-m", src, tmp], capture_output=True, text=True)
        # zopflipng keeps the original when it cannot do better; take whichever is smaller.
        if r.returncode != 0 or not os.path.exists(tmp) or os.path.getsize(tmp) >= os.path.getsize(src):
            shutil.copyfile(src, tmp)
    else:
        shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src_root, out = (os.path.abspath(a) for a in sys.argv[1:])
    zopflipng = shutil.which("zopflipng")
    wanted = set()
    before = after = 0
    for dirpath, _, names in os.walk(src_root):
        for name in names:
            if name.endswith(TOOLS_ONLY):
                continue
            src = os.path.join(dirpath, name)
            rel = os.path.relpath(src, src_root)
            dst = os.path.join(out, rel)
            wanted.add(rel)
            if not fresh(src, dst):
                place(src, dst, zopflipng)
            before += os.path.getsize(src)
            after += os.path.getsize(dst)
    for dirpath, _, names in os.walk(out, topdown=False):
        for name in names:
            path = os.path.join(dirpath, name)
            if os.path.relpath(path, out) not in wanted:
                os.remove(path)
        if dirpath != out and not os.listdir(dirpath):
            os.rmdir(dirpath)
    note = "" if zopflipng else " (no zopflipng here: scripts/setup_web.sh installs zopfli; PNGs as they are)"
    print(f"web: assets for the package: {after} bytes of {before}{note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
