#!/bin/sh
# Installs the Debian packages Inkway needs. Safe to run again: packages that are
# already present are skipped, and nothing is fetched when everything is there.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config make
libsdl2-dev libsdl2-mixer-dev libbullet-dev librecast-dev libimgui-dev
libtinygltf-dev libstb-dev libvorbis-dev libogg-dev nlohmann-json3-dev libsqlite3-dev sqlite3
libcurl4-openssl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
fonts-dejavu-core xvfb xauth libgl-dev libegl-dev libgl1-mesa-dri python3 strace"
# `sh scripts/setup.sh fuzz` (make fuzz) also brings clang and libFuzzer.
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES="$PACKAGES clang libclang-rt-dev"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "setup: these packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
