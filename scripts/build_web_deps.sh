#!/bin/sh
# Builds the libraries the game links for the browser, from Debian's source packages,
# with Debian's Emscripten: SDL2, Ogg and Vorbis (for SDL_mixer's OGG), SDL_mixer,
# Bullet, SQLite and Dear ImGui; Recast/Detour too where its source package can be had.
# Everything lands in DEPS/prefix; a library is built again only when its Debian version
# changes (DEPS/prefix/.stamp-<package> holds the version it was built from).
#
#   sh scripts/build_web_deps.sh [DEPS]     (default build-web/deps)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS=${1:-$ROOT/build-web/deps}
mkdir -p "$DEPS"
DEPS=$(cd "$DEPS" && pwd)
SRC=$DEPS/src
OBJ=$DEPS/build
PREFIX=$DEPS/prefix
JOBS=${JOBS:-3}
mkdir -p "$SRC" "$OBJ" "$PREFIX/lib" "$PREFIX/include"

# Debian's Emscripten runs its JavaScript tools with node, whose Debian modules (acorn)
# live where a node from elsewhere does not look.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

CFLAGS_WEB="-O2"
EMCMAKE_ARGS="-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$PREFIX
 -DCMAKE_PREFIX_PATH=$PREFIX -DCMAKE_FIND_ROOT_PATH=$PREFIX -DBUILD_SHARED_LIBS=OFF
 -DCMAKE_POSITION_INDEPENDENT_CODE=OFF"

say() { echo "web deps: $*"; }

version_of() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
}

# Unpacks the Debian source package $1 under $SRC (once per version) and prints its folder.
unpack() {
    pkg=$1
    ver=$(version_of "$pkg")
    if [ -z "$ver" ]; then
        echo "web deps: apt knows no source package $pkg (is deb-src enabled? run scripts/setup_web.sh)" >&2
        return 1
    fi
    upstream=$(echo "$ver" | sed 's/^[0-9]*://; s/-[^-]*$//')
    dir="$SRC/$pkg-$upstream"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir"
        (cd "$SRC" && apt-get source -qq "$pkg=$ver" >"$SRC/$pkg.log" 2>&1) || {
            echo "web deps: could not fetch the source of $pkg $ver (see $SRC/$pkg.log)" >&2
            return 1
        }
        [ -d "$dir" ] || { echo "web deps: $pkg $ver did not unpack into $dir" >&2; return 1; }
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

fresh() {  # true when $1 is already built at its current Debian version
    [ -f "$PREFIX/.stamp-$1" ] && [ "$(cat "$PREFIX/.stamp-$1")" = "$(version_of "$1")" ]
}
stamp() { version_of "$1" >"$PREFIX/.stamp-$1"; }

cmake_dep() {  # package, source folder, extra cmake arguments...
    pkg=$1; dir=$2; shift 2
    say "building $pkg"
    rm -rf "$OBJ/$pkg"
    # shellcheck disable=SC2086
    emcmake cmake -S "$dir" -B "$OBJ/$pkg" $EMCMAKE_ARGS -DCMAKE_C_FLAGS="$CFLAGS_WEB" \
        -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" "$@" >"$OBJ/$pkg.configure.log" 2>&1 || {
        tail -n 30 "$OBJ/$pkg.configure.log" >&2; return 1; }
    cmake --build "$OBJ/$pkg" -j "$JOBS" >"$OBJ/$pkg.build.log" 2>&1 || {
        tail -n 30 "$OBJ/$pkg.build.log" >&2; return 1; }
    cmake --install "$OBJ/$pkg" >"$OBJ/$pkg.install.log" 2>&1 || {
        tail -n 30 "$OBJ/$pkg.install.log" >&2; return 1; }
    stamp "$pkg"
}

if ! fresh libsdl2; then
    d=$(unpack libsdl2)
    cmake_dep libsdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
fi

# Ogg and Vorbis are compiled directly: their CMake type checks cannot run on
# Emscripten, and the types they look for are fixed there anyway.
archive() {  # package, archive name, source folder, include flags, files...
    pkg=$1; name=$2; dir=$3; inc=$4; shift 4
    mkdir -p "$OBJ/$pkg"
    objs=""
    for f in "$@"; do
        o="$OBJ/$pkg/$(basename "$f" .c).o"
        # shellcheck disable=SC2086
        emcc -O2 $inc -c "$dir/$f" -o "$o"
        objs="$objs $o"
    done
    rm -f "$PREFIX/lib/lib$name.a"
    # shellcheck disable=SC2086
    emar rcs "$PREFIX/lib/lib$name.a" $objs
}

if ! fresh libogg; then
    d=$(unpack libogg)
    say "building libogg"
    rm -rf "$OBJ/libogg"
    mkdir -p "$PREFIX/include/ogg"
    sed -e 's/@INCLUDE_INTTYPES_H@/0/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/0/' \
        -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
        -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
        "$d/include/ogg/config_types.h.in" >"$PREFIX/include/ogg/config_types.h"
    cp "$d/include/ogg/ogg.h" "$d/include/ogg/os_types.h" "$PREFIX/include/ogg/"
    archive libogg ogg "$d/src" "-I$PREFIX/include" bitwise.c framing.c
    stamp libogg
fi

if ! fresh libvorbis; then
    d=$(unpack libvorbis)
    say "building libvorbis"
    rm -rf "$OBJ/libvorbis"
    mkdir -p "$PREFIX/include/vorbis"
    cp "$d"/include/vorbis/*.h "$PREFIX/include/vorbis/"
    archive libvorbis vorbis "$d/lib" "-I$PREFIX/include -I$d/lib" mdct.c smallft.c block.c envelope.c \
        window.c lsp.c lpc.c analysis.c synthesis.c psy.c info.c floor1.c floor0.c res0.c mapping0.c \
        registry.c codebook.c sharedbook.c lookup.c bitrate.c
    archive libvorbis vorbisfile "$d/lib" "-I$PREFIX/include -I$d/lib" vorbisfile.c
    stamp libvorbis
fi

if ! fresh libsdl2-mixer; then
    d=$(unpack libsdl2-mixer)
    # OGG through libvorbisfile (the game's sounds), WAV built in; nothing else.
    cmake_dep libsdl2-mixer "$d" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON
fi

if ! fresh bullet; then
    d=$(unpack bullet)
    # Single precision, as Debian's own libbullet.
    cmake_dep bullet "$d" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
        -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
fi

if ! fresh sqlite3; then
    d=$(unpack sqlite3)
    say "building sqlite3"
    # The amalgamation is generated on the host (tclsh), then compiled for the browser:
    # one thread, no extension loading, the same JSON functions as the system's. A page
    # is the only user of its files, so connections lock exclusively, which also keeps
    # the WAL index in memory rather than in a shared-memory file the browser lacks.
    rm -rf "$OBJ/sqlite3"; mkdir -p "$OBJ/sqlite3"
    (cd "$OBJ/sqlite3" && "$d/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >amalgamation.log 2>&1) || {
        tail -n 30 "$OBJ/sqlite3/amalgamation.log" "$OBJ/sqlite3/configure.log" >&2; exit 1; }
    emcc -O2 -c "$OBJ/sqlite3/sqlite3.c" -o "$OBJ/sqlite3/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_ENABLE_JSON1 \
        -DSQLITE_DISABLE_LFS -DLONGDOUBLE_TYPE=double -DSQLITE_DEFAULT_LOCKING_MODE=1
    rm -f "$PREFIX/lib/libsqlite3.a"
    emar rcs "$PREFIX/lib/libsqlite3.a" "$OBJ/sqlite3/sqlite3.o"
    cp "$OBJ/sqlite3/sqlite3.h" "$OBJ/sqlite3/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
        cp "$OBJ/sqlite3/sqlite3.h" "$PREFIX/include/"
    stamp sqlite3
fi

if ! fresh imgui; then
    d=$(unpack imgui)
    say "building imgui"
    # The core, the SDL backend and the OpenGL ES 3 (WebGL 2) renderer.
    rm -rf "$OBJ/imgui"; mkdir -p "$OBJ/imgui" "$PREFIX/include/imgui/backends"
    objs=""
    for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
             backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
        o="$OBJ/imgui/$(basename "$f" .cpp).o"
        em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$d" -I"$PREFIX/include/SDL2" -c "$d/$f" -o "$o"
        objs="$objs $o"
    done
    rm -f "$PREFIX/lib/libimgui.a"
    # shellcheck disable=SC2086
    emar rcs "$PREFIX/lib/libimgui.a" $objs
    cp "$d"/*.h "$PREFIX/include/imgui/"
    cp "$d"/backends/imgui_impl_sdl.h "$d"/backends/imgui_impl_opengl3.h \
       "$d"/backends/imgui_impl_opengl3_loader.h "$PREFIX/include/imgui/backends/" 2>/dev/null ||
        cp "$d"/backends/imgui_impl_sdl.h "$d"/backends/imgui_impl_opengl3.h "$PREFIX/include/imgui/backends/"
    stamp imgui
fi

# Recast/Detour: only a test mover of the engine uses it and no shipped content does;
# where the archive does not serve its source, the browser build leaves it out.
if ! fresh recastnavigation; then
    if d=$(unpack recastnavigation 2>/dev/null); then
        cmake_dep recastnavigation "$d" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
            -DRECASTNAVIGATION_EXAMPLES=OFF
    else
        say "recastnavigation's source could not be fetched; the browser build goes without the navigation module"
    fi
fi

say "ready in $PREFIX"
