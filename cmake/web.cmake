# The browser build (make web): the same engine, game and app sources compiled with
# Emscripten into build-web/ as inkway.js + inkway.wasm + inkway.data (the assets) and
# the page, index.html. The libraries come from build-web/deps/prefix, built from
# Debian's source packages by scripts/build_web_deps.sh.
set(INKWAY_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "where the browser build's libraries are")
set(DEPS ${INKWAY_WEB_DEPS})
foreach(lib SDL2 SDL2_mixer vorbisfile vorbis ogg BulletDynamics BulletCollision LinearMath sqlite3 imgui)
  if(NOT EXISTS ${DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${DEPS}/lib/lib${lib}.a is missing: run scripts/build_web_deps.sh (make web does)")
  endif()
endforeach()

# Header-only packages are taken from the system's copies, one folder each, so that
# no other system header can reach the browser build.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(h nlohmann stb tiny_gltf.h)
  if(NOT EXISTS ${WEB_INCLUDE}/${h})
    file(CREATE_LINK /usr/include/${h} ${WEB_INCLUDE}/${h} SYMBOLIC)
  endif()
endforeach()

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
# libcurl's probe gives way to the browser's fetch (http_probe_web.cpp).
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/platform/http_probe\\.cpp$")
set(NAV_LIBS)
if(EXISTS ${DEPS}/lib/libRecast.a AND EXISTS ${DEPS}/lib/libDetour.a)
  set(NAV_LIBS ${DEPS}/lib/libDetour.a ${DEPS}/lib/libRecast.a)
else()
  # Only the navigation test mover uses Recast/Detour, and no shipped content does.
  message(STATUS "web: no Recast/Detour in ${DEPS}; building without the navigation module")
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/nav/")
  list(FILTER GAME_SOURCES EXCLUDE REGEX "/game/movement/path_mover_nav\\.cpp$")
endif()

# The fonts the interface names (system files, fonts-dejavu-core) go into the package at
# the same paths, cut down (pyftsubset, Debian's fonttools) to the scripts and symbols the
# game's texts are written in and without hinting, which the interface's rasteriser does
# not read: a tenth of their size. Without fonttools the whole files go in.
set(WEB_FONT_CHARACTERS "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2100-215F,U+2190-21FF,U+2212,U+2500-25FF,U+2600-26FF,U+2700-27BF,U+FFFD")
find_program(INKWAY_PYFTSUBSET pyftsubset)
file(READ ${CMAKE_SOURCE_DIR}/assets/ui/fonts.json FONTS_JSON)
set(WEB_FONTS)
set(WEB_FONT_FILES)
string(JSON FONT_COUNT LENGTH "${FONTS_JSON}")
math(EXPR FONT_LAST "${FONT_COUNT} - 1")
foreach(i RANGE ${FONT_LAST})
  string(JSON key MEMBER "${FONTS_JSON}" ${i})
  string(JSON font GET "${FONTS_JSON}" ${key})
  if(IS_ABSOLUTE ${font})
    if(INKWAY_PYFTSUBSET)
      get_filename_component(font_name ${font} NAME)
      set(cut ${CMAKE_BINARY_DIR}/fonts/${font_name})
      add_custom_command(OUTPUT ${cut}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
        COMMAND ${INKWAY_PYFTSUBSET} ${font} --unicodes=${WEB_FONT_CHARACTERS} --no-hinting
                --layout-features=* --output-file=${cut}
        DEPENDS ${font} COMMENT "Cutting ${font_name} down for the browser" VERBATIM)
      list(APPEND WEB_FONT_FILES ${cut})
      list(APPEND WEB_FONTS "SHELL:--preload-file ${cut}@${font}")
    else()
      message(STATUS "web: no pyftsubset (fonttools); ${font} goes in whole")
      list(APPEND WEB_FONTS "SHELL:--preload-file ${font}@${font}")
    endif()
  endif()
endforeach()
add_custom_target(web_fonts DEPENDS ${WEB_FONT_FILES})

add_executable(inkway ${ENGINE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES})
target_include_directories(inkway PRIVATE ${CMAKE_SOURCE_DIR} ${WEB_INCLUDE} ${DEPS}/include
  ${DEPS}/include/SDL2 ${DEPS}/include/bullet ${DEPS}/include/imgui ${DEPS}/include/recastnavigation)
target_compile_definitions(inkway PRIVATE INKWAY_DEFAULT_ASSETS="/assets")
# Clang 14 warns on every routine that its <experimental/coroutine> will go away, and
# knows no GCC-only warning names; both are noise here.
target_compile_options(inkway PRIVATE -fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
target_precompile_headers(inkway PRIVATE <nlohmann/json.hpp> <vector> <string> <memory> <functional>)
target_link_libraries(inkway PRIVATE
  ${DEPS}/lib/libSDL2_mixer.a ${DEPS}/lib/libvorbisfile.a ${DEPS}/lib/libvorbis.a ${DEPS}/lib/libogg.a
  ${DEPS}/lib/libSDL2.a ${DEPS}/lib/libBulletDynamics.a ${DEPS}/lib/libBulletCollision.a
  ${DEPS}/lib/libLinearMath.a ${DEPS}/lib/libsqlite3.a ${DEPS}/lib/libimgui.a ${NAV_LIBS})
# The link optimises for size (-Oz: Binaryen's passes over the whole module) while each
# file is still compiled at -O3: the wasm is a third smaller (9.0 to 6.1 MB, 2.08 to
# 1.94 MB with gzip) for a frame cost on the heaviest map within the spread of runs.
target_link_options(inkway PRIVATE
  -Oz
  -fexceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=4MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets-web@/assets" ${WEB_FONTS})
# SDL's browser audio calls these library helpers without asking for them. Set as a raw
# flag: the names begin with "$", which target_link_options escapes for the wrong shell.
set_property(TARGET inkway APPEND_STRING PROPERTY LINK_FLAGS
  " -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\\$autoResumeAudioContext,\\$dynCall")
set_target_properties(inkway PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
# The assets package is rebuilt when an asset changes, from the copy laid out for it
# (scripts/web_assets.py: no tools-only files, the PNGs recompressed), brought up to
# date before each link.
find_program(INKWAY_PYTHON3 python3 REQUIRED)
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_target(web_assets
  COMMAND ${INKWAY_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/web_assets.py ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets-web
  COMMENT "Laying out the assets for the package" VERBATIM)
set_property(TARGET inkway APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS} ${WEB_FONT_FILES})
add_dependencies(inkway web_fonts web_assets)

# The page beside them: its files from web/, the service worker stamped with the
# build's number, and the precompressed copies a server sends (scripts/web_package.py).
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/* ${CMAKE_SOURCE_DIR}/web/icons/*)
add_custom_target(web_page ALL
  COMMAND ${INKWAY_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/web_package.py ${CMAKE_BINARY_DIR}
  DEPENDS ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/scripts/web_package.py
  COMMENT "Packaging the page and its compressed copies" VERBATIM)
add_dependencies(web_page inkway)
