#!/bin/sh
# The browser test (ctest web_browser): plays the browser build in headless Chromium.
# Skipped (exit 77) with a message when Chromium, puppeteer-core or the build is absent;
# make web brings all three.
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$ROOT/build-web}
CHROME=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$CHROME" ]; then
    echo "web_browser skipped: no Chromium here (make web installs Debian's chromium)"
    exit 77
fi
if [ ! -f "$OUT/index.html" ] || [ ! -f "$OUT/inkway.wasm" ] || [ ! -f "$OUT/inkway.data" ]; then
    echo "web_browser skipped: no browser build in $OUT (make web builds it)"
    exit 77
fi
if ! command -v node >/dev/null 2>&1 || [ ! -d "$ROOT/tests/web/node_modules/puppeteer-core" ]; then
    echo "web_browser skipped: no node or puppeteer-core (make web installs them)"
    exit 77
fi
exec node "$ROOT/tests/web/play_web.mjs" "$OUT" "$CHROME" "$OUT/shots"
