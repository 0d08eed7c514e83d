#!/bin/sh
# make web: the browser build in build-web/ (index.html, inkway.js, inkway.wasm and
# inkway.data, the packed assets), from the libraries scripts/build_web_deps.sh makes.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-web}
JOBS=${JOBS:-3}
# Debian's Emscripten runs its JavaScript tools with node, whose Debian modules (acorn)
# live where a node from elsewhere does not look.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

JOBS=$JOBS sh "$ROOT/scripts/build_web_deps.sh" "$OUT/deps"
if [ ! -f "$OUT/build.ninja" ]; then
    emcmake cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$OUT" -j "$JOBS"

# What a player downloads, as a server would send it (gzip).
size() { wc -c <"$1" | tr -d ' '; }
gz() { gzip -9c "$1" | wc -c | tr -d ' '; }
total=0
for f in index.html inkway.js inkway.wasm inkway.data; do
    printf 'web: %-12s %9s bytes, %9s gzipped\n' "$f" "$(size "$OUT/$f")" "$(gz "$OUT/$f")"
    total=$((total + $(gz "$OUT/$f")))
done
echo "web: the page downloads $total bytes gzipped; serve $OUT (python3 -m http.server -d $OUT)"
