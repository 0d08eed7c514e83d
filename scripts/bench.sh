#!/bin/sh
# Runs every benchmark program in the given folder. Without a display the programs run
# under Xvfb when it is installed, so the window-backend figures (software GL) are
# taken too; otherwise those parts say they were skipped.
DIR="$1"
status=0
RUN=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    RUN="xvfb-run -a"
fi
for b in "$DIR"/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    $RUN "$b" || status=1
done
exit $status
