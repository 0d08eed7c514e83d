#!/bin/sh
# A few seconds of every fuzz target, as part of the test suite where clang and its
# libFuzzer runtime are installed (`sh scripts/setup.sh fuzz`); skipped otherwise.
# Builds its own tree under the test build (BUILD/fuzz-smoke), so it never touches
# build-fuzz/. Usage: sh tests/fuzz/smoke.sh BUILD SECONDS
set -eu
BUILD="$1"
SECONDS_EACH="${2:-3}"
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz smoke skipped: clang++ is not installed (sh scripts/setup.sh fuzz brings it)"
    exit 77
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
    echo "fuzz smoke skipped: clang cannot link libFuzzer (libclang-rt-dev missing?):"
    head -3 "$probe/err"
    exit 77
fi
TREE="$BUILD/fuzz-smoke"
if [ ! -f "$TREE/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINKWAY_FUZZ=ON >"$probe/configure.log" 2>&1 \
        || { cat "$probe/configure.log"; exit 1; }
fi
cmake --build "$TREE" -j "$(nproc 2>/dev/null || echo 2)" >"$probe/build.log" 2>&1 || { tail -40 "$probe/build.log"; exit 1; }
sh scripts/fuzz.sh "$TREE" "$SECONDS_EACH"
