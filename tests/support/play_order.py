"""What the level tests share: the play order as the game reads it (`levels` in
assets/config/asset_manager.json) and how a list of maps known to fall short of a
check is kept.

A known-unfair list names maps whose fix is still being made, each with why. Its maps'
shortfalls are printed loudly on every run and fail nothing; a listed map that no
longer falls short fails, so the list only shrinks as fixes land."""
import json
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))


def levels():
    """The listed maps (paths under the assets folder), in play order."""
    with open(os.path.join(ASSETS, "config", "asset_manager.json")) as f:
        return json.load(f)["levels"]


def map_name(path):
    """"maps/map21.json" -> "map21"."""
    return os.path.splitext(os.path.basename(path))[0]


def known_unfair(known, short, what, order=None):
    """Weighs what fell short (`short`: map name -> list of shortfalls) against the
    `known` list (map name -> why). Prints the listed maps' shortfalls; answers the
    failures: shortfalls of maps not listed, "MAP: passes ... now" for listed maps that
    passed. `what` names the check in messages; `order` lists the maps to report in
    (the play order by default), the others follow by name."""
    order = [map_name(p) for p in (order or levels())]
    names = [n for n in order if n in short or n in known]
    names += sorted((set(short) | set(known)) - set(names))
    failures = []
    for n in names:
        if n in known:
            if n in short:
                print("KNOWN UNFAIR (being fixed: %s): %s\n    %s" % (known[n], n, "\n    ".join(short[n])))
            else:
                failures.append("%s passes %s now: take it off KNOWN_UNFAIR" % (n, what))
            continue
        position = "%d " % (order.index(n) + 1) if n in order else ""
        failures += ["%s%s: %s" % (position, n, s) for s in short[n]]
    if known:
        print("KNOWN UNFAIR maps, not yet fair %s: %s" % (what, ", ".join(sorted(known))))
    return failures
