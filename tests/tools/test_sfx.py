"""The sound tool: it writes every clip the game names as a mono Ogg Vorbis stream whose
last granule position (the decoded length in samples) is the clip's length, and the
shipped assets/sounds are what it makes."""
import glob
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

SFX = sys.argv[1] if len(sys.argv) > 1 else "build/tools/sfx"
FAILED = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        FAILED.append(what)


def pages(data):
    """(granule position, header type) of each Ogg page, or None where the stream breaks."""
    at, out = 0, []
    while at < len(data):
        if data[at:at + 4] != b"OggS" or at + 27 > len(data):
            return None
        kind, granule = data[at + 5], struct.unpack_from("<q", data, at + 6)[0]
        count = data[at + 26]
        body = sum(data[at + 27:at + 27 + count])
        out.append((granule, kind))
        at += 27 + count + body
    return out


def named_sounds():
    """Every sounds/... clip the templates name."""
    names = set()
    for path in glob.glob("assets/templates/**/*.json", recursive=True):
        with open(path) as f:
            for clip in re.findall(r'"(sounds/[^"]+)"', f.read()):
                names.add(clip)
    return names


with tempfile.TemporaryDirectory(prefix="inkway-sfx-") as out:
    p = subprocess.run([SFX, out], capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, "sfx ran (exit %d): %s" % (p.returncode, p.stderr.strip()[-300:]))
    made = sorted(os.path.basename(f) for f in glob.glob(os.path.join(out, "*")))
    check(made and all(m.endswith(".ogg") for m in made), "it writes Ogg files only: %s" % made[:5])
    lengths = {l.split()[0]: float(l.split()[1].rstrip("s")) for l in p.stdout.splitlines() if l.strip()}
    for name in made:
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        ps = pages(data)
        ok = ps is not None and b"\x01vorbis" in data[:64] and data[28 + 11] == 1 and ps[-1][1] & 4
        rate = struct.unpack_from("<I", data, 28 + 12)[0] if ok else 0
        seconds = lengths.get(os.path.join(out, name), -1)
        # The tool prints lengths to a hundredth of a second.
        check(ok and abs(ps[-1][0] / rate - seconds) <= 0.005 + 1e-9,
              "%s: a whole mono Vorbis stream of %.3f s (%s samples at %s Hz)" %
              (name, seconds, ps[-1][0] if ok else "?", rate))
    for clip in sorted(named_sounds()):
        check(os.path.basename(clip) in made, "the tool makes %s, which a template names" % clip)
    for name in made:
        shipped = os.path.join("assets", "sounds", name)
        with open(os.path.join(out, name), "rb") as a:
            fresh = a.read()
        same = os.path.exists(shipped) and open(shipped, "rb").read() == fresh
        check(same, "assets/sounds/%s is what the tool makes (run build/tools/sfx assets/sounds)" % name)

print("%d failed" % len(FAILED))
sys.exit(1 if FAILED else 0)
