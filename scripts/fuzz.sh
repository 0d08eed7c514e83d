#!/bin/sh
# Runs every fuzz target in BUILD/fuzz for SECONDS each, from a corpus made of the
# shipped files and the seeds of tests/fuzz/seeds (scripts/fuzz_corpus.sh). A failing
# input is kept under BUILD/findings/<target>/; copy it to tests/fuzz/findings/<target>/ once fixed, and
# `make test` replays it from then on. Usage: sh scripts/fuzz.sh BUILD SECONDS
set -eu
BUILD="$1"
SECONDS_EACH="${2:-60}"
CORPUS="$BUILD/corpus"
sh scripts/fuzz_corpus.sh "$CORPUS"
status=0
for target in record template script gltf; do
    bin="$BUILD/fuzz/${target}_fuzz"
    [ -x "$bin" ] || { echo "fuzz: no $bin"; status=1; continue; }
    echo "== $target for ${SECONDS_EACH}s"
    mkdir -p "$BUILD/findings/$target"
    if ! "$bin" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 -max_len=65536 \
            -artifact_prefix="$BUILD/findings/$target/" "$CORPUS/$target" 2>"$BUILD/fuzz-$target.log"; then
        tail -40 "$BUILD/fuzz-$target.log"
        echo "fuzz: $target found a failing input in $BUILD/findings/$target/"
        status=1
    else
        grep -E '^Done [0-9]+ runs' "$BUILD/fuzz-$target.log" || tail -2 "$BUILD/fuzz-$target.log"
    fi
done
exit $status
