#!/usr/bin/env python3
"""Puts the browser build's page together in OUT (build-web/) beside inkway.js,
inkway.wasm and inkway.data: the page, its scripts, the manifest and the icons from web/;
the service worker stamped with this build's number and file list; and a gzip (.gz,
made by zopfli where it is installed) and, where the brotli tool is installed, a brotli
(.br) copy beside every file a server sends compressed (scripts/serve_web.py and README say how they are served).

    python3 scripts/web_package.py OUT
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB = os.path.join(ROOT, "web")

# What the page loads before its first frame (icons: the one the page names).
FIRST_LOAD = ["index.html", "audio.js", "inkway.js", "inkway.wasm", "inkway.data",
              "manifest.webmanifest", "icons/icon-192.png"]
# Everything the game needs to start offline (the service worker keeps these).
KEPT = ["./", "audio.js", "audio-worklet.js", "inkway.js", "inkway.wasm", "inkway.data",
        "manifest.webmanifest", "icons/icon-180.png", "icons/icon-192.png", "icons/icon-512.png",
        "icons/maskable-512.png"]
# Sent compressed (PNG is compressed already).
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")


def copy_if_changed(src, dst):
    with open(src, "rb") as f:
        data = f.read()
    write(dst, data)


def write(dst, data):
    if os.path.exists(dst):
        with open(dst, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(dst + ".tmp", "wb") as f:
        f.write(data)
    os.replace(dst + ".tmp", dst)


def compress(path, brotli, zopfli):
    """Writes path.gz (and path.br) when they are older than path."""
    made = []
    with open(path, "rb") as f:
        data = f.read()
    gz = path + ".gz"
    if not os.path.exists(gz) or os.path.getmtime(gz) < os.path.getmtime(path):
        with open(gz + ".tmp", "wb") as f:
            if zopfli:
                # Zopfli writes plain gzip a few percent smaller than gzip -9 can (its
                # header carries no name or time either).
                subprocess.run([zopfli, "--i5", "-c", path], stdout=f, check=True)
            else:
                # No name or time in the header: the same input gives the same bytes.
                with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
                    z.write(data)
        os.replace(gz + ".tmp", gz)
        made.append(gz)
    br = path + ".br"
    if brotli and (not os.path.exists(br) or os.path.getmtime(br) < os.path.getmtime(path)):
        subprocess.run([brotli, "-f", "-q", "11", "-o", br + ".tmp", path], check=True)
        os.replace(br + ".tmp", br)
        made.append(br)
    # A copy carries its original's time: a server takes a copy older than its original
    # for stale and sends the original instead.
    st = os.stat(path)
    for m in made:
        os.utime(m, ns=(st.st_atime_ns, st.st_mtime_ns))
    return made


def size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = os.path.abspath(sys.argv[1])
    for name in ("inkway.js", "inkway.wasm", "inkway.data"):
        if not os.path.isfile(os.path.join(out, name)):
            print(f"web_package: {out}/{name} is missing: build the game first", file=sys.stderr)
            return 1
    for name in ("index.html", "audio.js", "audio-worklet.js", "manifest.webmanifest"):
        copy_if_changed(os.path.join(WEB, name), os.path.join(out, name))
    for name in sorted(os.listdir(os.path.join(WEB, "icons"))):
        if name.endswith(".png"):
            copy_if_changed(os.path.join(WEB, "icons", name), os.path.join(out, "icons", name))

    # The build's number: a digest of everything the worker keeps.
    digest = hashlib.sha256()
    for name in KEPT:
        path = os.path.join(out, "index.html" if name == "./" else name)
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    build = digest.hexdigest()[:16]
    with open(os.path.join(WEB, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@BUILD@", build).replace("@FILES@", json.dumps(KEPT))
    write(os.path.join(out, "sw.js"), worker.encode())

    brotli = shutil.which("brotli")
    zopfli = shutil.which("zopfli")
    for dirpath, _, names in os.walk(out):
        if os.path.relpath(dirpath, out).split(os.sep)[0] in ("deps", "CMakeFiles", "shots", "web-include"):
            continue
        for name in names:
            if name.endswith(COMPRESSED) and (dirpath == out):
                compress(os.path.join(dirpath, name), brotli, zopfli)

    total = {"": 0, ".gz": 0, ".br": 0}
    for name in FIRST_LOAD:
        path = os.path.join(out, name)
        row = {k: size(path + k) if name.endswith(COMPRESSED) or not k else size(path) for k in total}
        for k in total:
            total[k] += row[k]
        print(f"web: {name:22} {row['']:9} bytes, {row['.gz']:9} gzip, {row['.br']:9} brotli")
    print(f"web: first load {total['']} bytes, {total['.gz']} with gzip, {total['.br']} with brotli; build {build}")
    if not brotli:
        print("web: no brotli tool here (scripts/setup_web.sh installs it): gzip copies only")
    if not zopfli:
        print("web: no zopfli here (scripts/setup_web.sh installs it): gzip -9 copies, a few percent larger")
    return 0


if __name__ == "__main__":
    sys.exit(main())
