#!/bin/sh
# make web: the browser build in build-web/ (the page, inkway.js, inkway.wasm and
# inkway.data, the packed assets, with their compressed copies), from the libraries
# scripts/build_web_deps.sh makes.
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

# The page was put together and its compressed copies written by the web_page target
# (scripts/web_package.py), which also printed what a first load downloads.
echo "web: built in $OUT; make serve-web serves it (see README)"
