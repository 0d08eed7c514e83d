#!/bin/sh
# Runs every benchmark program in the given folder.
DIR="$1"
status=0
for b in "$DIR"/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" || status=1
done
exit $status
