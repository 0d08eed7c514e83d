#!/bin/sh
# Installs what the browser build and its test need, on top of scripts/setup.sh:
# Debian's Emscripten and Chromium, the Debian source packages of the libraries the
# game links (built for the browser by scripts/build_web_deps.sh), and puppeteer-core
# from npm for the browser test. Safe to run again: nothing is fetched when all is there.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)

sh "$ROOT/scripts/setup.sh"

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    SUDO="none"
fi
as_root() {
    if [ "$SUDO" = "none" ]; then
        echo "setup_web: needs root or sudo for: $*" >&2
        exit 1
    fi
    $SUDO "$@"
}

# dpkg-dev unpacks source packages, tcl generates SQLite's single-file source, fonttools
# cuts the fonts down for the browser, brotli and zopfli precompress the served files
# (zopfli's zopflipng also recompresses the packed PNGs, losslessly); nodejs and
# npm come with the machine (node 20), Debian's own are taken only where there is none.
PACKAGES="emscripten chromium dpkg-dev tcl brotli zopfli fonttools"
command -v node >/dev/null 2>&1 || PACKAGES="$PACKAGES nodejs"
command -v npm >/dev/null 2>&1 || PACKAGES="$PACKAGES npm"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# Source packages come from the Debian archive apt is already configured with: the
# deb lines of the system's own lists, repeated as deb-src in a list of our own.
SRC_LIST=/etc/apt/sources.list.d/inkway-deb-src.sources
need_update=""
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Only stanzas that point at a Debian archive (signed by Debian's keyring).
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /debian-archive-keyring/ && /(^|\n)Types:[^\n]*deb/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >>"$tmp"
    fi
    if [ ! -s "$tmp" ]; then
        echo "setup_web: found no Debian archive among apt's sources to take source packages from" >&2
        rm -f "$tmp"
        exit 1
    fi
    echo "setup_web: enabling deb-src for the configured Debian archive ($SRC_LIST)"
    as_root install -m 0644 "$tmp" "$SRC_LIST"
    rm -f "$tmp"
    need_update=1
fi

if [ -n "$missing" ] || [ -n "$need_update" ]; then
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
fi
if [ -n "$missing" ]; then
    echo "setup_web: installing$missing"
    # shellcheck disable=SC2086
    as_root apt-get install -y -qq --no-install-recommends $missing
fi

# puppeteer-core drives the system's Chromium; it downloads no browser of its own.
if [ ! -d "$ROOT/tests/web/node_modules/puppeteer-core" ]; then
    echo "setup_web: installing puppeteer-core (npm)"
    (cd "$ROOT/tests/web" && npm install --no-audit --no-fund --loglevel=error)
fi
