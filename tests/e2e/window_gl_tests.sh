#!/bin/sh
# Runs the window-backend unit tests (a real GL context, SDL's event queue) under
# Xvfb; without a display they skip themselves inside the ordinary test run.
# Usage: sh tests/e2e/window_gl_tests.sh path/to/inkway   (exit 77: skipped)
set -u
tests="$(dirname "$1")/tests/engine_tests"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed (apt-get install xvfb xauth), so no window unit tests"
    exit 77
fi
if [ ! -x "$tests" ]; then
    echo "FAIL: no test program at $tests"
    exit 1
fi
out=$(mktemp /tmp/inkway-gl-XXXXXX.log)
trap 'rm -f "$out"' EXIT
# Each run starts its search for a free display at a number of its own: parallel
# runs all starting at :99 could race for the same one.
xvfb-run -a -n "$(( $$ % 3000 + 100 ))" -s "-screen 0 1280x1280x24" "$tests" --gtest_filter='RenderWindow.*' --gtest_brief=1 >"$out" 2>&1
rc=$?
cat "$out"
if [ $rc -ne 0 ]; then
    echo "FAIL: window unit tests failed under Xvfb"
    exit 1
fi
# Every test must have run: a skip here means the window could not open under Xvfb.
if grep -q "SKIPPED" "$out"; then
    echo "FAIL: window unit tests were skipped under Xvfb"
    exit 1
fi
