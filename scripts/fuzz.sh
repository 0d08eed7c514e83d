#!/bin/sh
# Runs every fuzz target in BUILD/fuzz for SECONDS each, from a corpus made of the
# shipped files (records, templates and maps, scripts from the reference strokes, a
# small glTF) and the seeds under tests/fuzz/seeds (templates placed inside themselves). Usage: sh scripts/fuzz.sh BUILD SECONDS
set -eu
BUILD="$1"
SECONDS_EACH="${2:-60}"
CORPUS="$BUILD/corpus"
mkdir -p "$CORPUS/record" "$CORPUS/template" "$CORPUS/script" "$CORPUS/gltf"
cp assets/templates/*.json assets/maps/*.json "$CORPUS/template/" 2>/dev/null || true
cp tests/fuzz/seeds/template/*.json "$CORPUS/template/"
cp assets/config/*.json "$CORPUS/record/"
printf '%s' '{"Gold":250,"CurrentLevel":3,"isTutorLevel":false,"UnlockedSkinIds":[0,2],"CanUnlockSkinIds":[1,3],"CurrentSkinId":2}' \
    > "$CORPUS/record/player.json"
for s in assets/maps/*.solution.json; do
    python3 -c 'import json,sys; print(json.dumps({"seed": 7, "network": "unreachable", "steps": [{"frames": 5}, {"press": "OnClick_TapToFight"}, json.load(open(sys.argv[1])), {"until": "over", "timeout": 30}]}))' \
        "$s" > "$CORPUS/script/$(basename "$s")"
done
printf '%s' '{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],"buffers":[{"byteLength":42,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA"}]}' \
    > "$CORPUS/gltf/triangle.gltf"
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
