#!/bin/sh
# Makes the fuzz targets' starting corpus from the shipped files (records, templates and
# maps, scripts from the reference strokes, a small glTF) under DIR/<target>/, beside the
# hand-made seeds of tests/fuzz/seeds/<target>/. Shared by `make fuzz` (scripts/fuzz.sh)
# and the replay tests of `make test`. Usage: sh scripts/fuzz_corpus.sh DIR
set -eu
CORPUS="$1"
mkdir -p "$CORPUS/record" "$CORPUS/template" "$CORPUS/script" "$CORPUS/gltf"
cp assets/templates/*.json assets/maps/*.json "$CORPUS/template/" 2>/dev/null || true
cp assets/config/*.json "$CORPUS/record/"
printf '%s' '{"Gold":250,"CurrentLevel":3,"isTutorLevel":false,"UnlockedSkinIds":[0,2],"CanUnlockSkinIds":[1,3],"CurrentSkinId":2}' \
    > "$CORPUS/record/player.json"
for s in assets/maps/*.solution.json; do
    python3 -c 'import json,sys; print(json.dumps({"seed": 7, "network": "unreachable", "steps": [{"frames": 5}, {"press": "OnClick_TapToFight"}, json.load(open(sys.argv[1])), {"until": "over", "timeout": 30}]}))' \
        "$s" > "$CORPUS/script/$(basename "$s")"
done
printf '%s' '{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],"buffers":[{"byteLength":42,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA"}]}' \
    > "$CORPUS/gltf/triangle.gltf"
# Hand-made seeds (inputs the shipped files do not cover) join the corpus.
for target in record template script gltf; do
    if [ -d "tests/fuzz/seeds/$target" ]; then
        find "tests/fuzz/seeds/$target" -type f -exec cp {} "$CORPUS/$target/" \;
    fi
done
