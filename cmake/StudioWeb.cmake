# Calmora Studio, built as part of the normal build when Emscripten is found:
#   studio/index.html, studio.css, page/*.js   the page and its ES modules (apps/studio)
#   studio/calmora-studio.js, .wasm             the portable core compiled to WebAssembly
#   studio/calmora-studio-simd.js, .wasm        the same with WebAssembly SIMD, for bench.html
#   studio/wallpaper/calmora-wallpaper.js       the web wallpaper's engine, one file (template.html beside)
# The module is this same source tree configured again with Emscripten's toolchain (the top-level
# CMakeLists builds only the core, the web backend and the module then), against a static
# libjpeg-turbo built for WebAssembly from the source the Windows players use, and zlib and libpng
# compiled from Debian's sources (cmake/StudioLibraries.cmake). Emscripten's own "ports" would
# download their sources, so none is used.
#
# Debian's emscripten runs its JavaScript compiler with whatever `node` comes first on the PATH;
# NODE_PATH lets any node find Debian's JavaScript modules that emscripten needs.

include(ExternalProject)

find_program(CALMORA_EMCC emcc)
find_program(CALMORA_EMCMAKE emcmake)
if(CALMORA_EMCC AND CALMORA_EMCMAKE)
  set(_calmora_studio_default ON)
else()
  set(_calmora_studio_default OFF)
endif()
option(CALMORA_STUDIO "Build Calmora Studio (the core compiled to WebAssembly) with Emscripten" ${_calmora_studio_default})

set(CALMORA_STUDIO_DIR ${CMAKE_BINARY_DIR}/studio)
if(NOT CALMORA_STUDIO)
  if(_calmora_studio_default)
    message(STATUS "Calmora Studio: switched off (CALMORA_STUDIO=OFF)")
  else()
    message(STATUS "Calmora Studio skipped: Emscripten (emcc, emcmake) was not found")
  endif()
  return()
endif()
if(NOT CALMORA_EMCC OR NOT CALMORA_EMCMAKE)
  message(FATAL_ERROR "CALMORA_STUDIO is ON but Emscripten (emcc, emcmake) was not found")
endif()
message(STATUS "Calmora Studio: WebAssembly module with ${CALMORA_EMCC}")

include(${CMAKE_SOURCE_DIR}/cmake/DebianSources.cmake)
calmora_debian_source(libjpeg_turbo libjpeg-turbo jpeglib.h)
calmora_debian_source(zlib zlib zlib.h)
calmora_debian_source(libpng libpng1.6 png.h)

set(CALMORA_EMSCRIPTEN_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
cmake_host_system_information(RESULT _calmora_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(CALMORA_STUDIO_JOBS ${_calmora_cores} CACHE STRING "Parallel jobs of the studio's WebAssembly build")

# Only the static library. CMake's type-size checks misread Emscripten's output (size_t comes out
# as 9 bytes, and the build stops at "Cannot determine word size"), so wasm32's sizes are given.
set(_prefix ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-wasm)
ExternalProject_Add(libjpeg_turbo_wasm
  PREFIX ${_prefix}
  SOURCE_DIR ${CALMORA_LIBJPEG_TURBO_SOURCE}
  BINARY_DIR ${_prefix}/build
  INSTALL_DIR ${_prefix}/install
  DOWNLOAD_COMMAND ""
  UPDATE_COMMAND ""
  DEPENDS libjpeg_turbo_source
  CONFIGURE_COMMAND ${CALMORA_EMSCRIPTEN_ENV} ${CALMORA_EMCMAKE} ${CMAKE_COMMAND}
    -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
    -Wno-dev
    -DCMAKE_BUILD_TYPE=Release
    -DENABLE_SHARED=0
    -DENABLE_STATIC=1
    -DWITH_TURBOJPEG=0
    -DWITH_SIMD=0
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
  BUILD_COMMAND ${CALMORA_EMSCRIPTEN_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    --parallel ${CALMORA_STUDIO_JOBS}
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/lib <INSTALL_DIR>/include
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/libjpeg.a
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
            <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <INSTALL_DIR>/include/
  BUILD_BYPRODUCTS ${_prefix}/install/lib/libjpeg.a
  USES_TERMINAL_CONFIGURE ON
  USES_TERMINAL_BUILD ON)

# The module and the page: this tree again, with Emscripten, and once more with SIMD for the
# benchmark page (only its module). Always built, so that source changes reach them; their own
# build systems decide what is out of date.
foreach(_variant plain simd)
  if(_variant STREQUAL "simd")
    set(_target calmora_studio_wasm_simd)
    set(_wasm_build ${CMAKE_BINARY_DIR}/_deps/studio-wasm-simd)
    set(_simd ON)
    set(_only --target calmora_studio_module)
    set(_module calmora-studio-simd)
  else()
    set(_target calmora_studio_wasm)
    set(_wasm_build ${CMAKE_BINARY_DIR}/_deps/studio-wasm)
    set(_simd OFF)
    set(_only)
    set(_module calmora-studio)
  endif()
  set(_byproducts ${CALMORA_STUDIO_DIR}/${_module}.js ${CALMORA_STUDIO_DIR}/${_module}.wasm)
  if(NOT _simd)
    list(APPEND _byproducts ${CALMORA_STUDIO_DIR}/wallpaper/calmora-wallpaper.js)
  endif()
  ExternalProject_Add(${_target}
    PREFIX ${_wasm_build}-prefix
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${_wasm_build}
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    DEPENDS libjpeg_turbo_wasm zlib_source libpng_source
    CONFIGURE_COMMAND ${CALMORA_EMSCRIPTEN_ENV} ${CALMORA_EMCMAKE} ${CMAKE_COMMAND}
      -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
      -DCMAKE_BUILD_TYPE=Release
      -DCALMORA_STUDIO_DIR=${CALMORA_STUDIO_DIR}
      -DCALMORA_STUDIO_SIMD=${_simd}
      -DJPEG_INCLUDE_DIR=${_prefix}/install/include
      -DJPEG_LIBRARY=${_prefix}/install/lib/libjpeg.a
      -DCALMORA_ZLIB_SOURCE=${CALMORA_ZLIB_SOURCE}
      -DCALMORA_LIBPNG_SOURCE=${CALMORA_LIBPNG_SOURCE}
    BUILD_COMMAND ${CALMORA_EMSCRIPTEN_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> ${_only} --parallel ${CALMORA_STUDIO_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_byproducts}
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endforeach()
add_custom_target(calmora_studio ALL DEPENDS calmora_studio_wasm calmora_studio_wasm_simd)

# The muxer of the page's loop video (mediabunny, MPL-2.0: WebM and MP4 around the browser's own
# encoder), from the npm registry at a pinned version, as the browser tests take playwright-core:
# its ES module bundle and licence into studio/vendor/. Not kept in the tree.
find_program(CALMORA_NPM npm)
set(_mediabunny_version 1.66.5)
set(_npm ${CMAKE_BINARY_DIR}/_deps/npm)
if(CALMORA_NPM)
  add_custom_command(OUTPUT ${CALMORA_STUDIO_DIR}/vendor/mediabunny.min.mjs
    COMMAND ${CALMORA_NPM} install --prefix ${_npm} --no-audit --no-fund --no-save mediabunny@${_mediabunny_version}
    COMMAND ${CMAKE_COMMAND} -E copy ${_npm}/node_modules/mediabunny/dist/bundles/mediabunny.min.mjs
            ${_npm}/node_modules/mediabunny/LICENSE ${CALMORA_STUDIO_DIR}/vendor/
    COMMENT "Fetching mediabunny ${_mediabunny_version} from the npm registry for the studio's loop video")
  add_custom_target(calmora_studio_vendor ALL DEPENDS ${CALMORA_STUDIO_DIR}/vendor/mediabunny.min.mjs)
else()
  message(WARNING "npm was not found: the studio's \"Download loop video\" will say its muxer is missing")
endif()

# The bare players the page appends a scene to, served beside it in players/ (the installed
# `calmora studio` serves lib/calmora there instead).
set(_players)
if(TARGET calmora-player)
  list(APPEND _players ${CALMORA_STUDIO_DIR}/players/calmora-player)
  add_custom_command(OUTPUT ${CALMORA_STUDIO_DIR}/players/calmora-player
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:calmora-player> ${CALMORA_STUDIO_DIR}/players/calmora-player
    DEPENDS calmora-player)
  # Its Debian Depends (cmake/Install.cmake writes it), for the Linux package the page makes.
  list(APPEND _players ${CALMORA_STUDIO_DIR}/players/calmora-player.depends)
  add_custom_command(OUTPUT ${CALMORA_STUDIO_DIR}/players/calmora-player.depends
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/calmora-player.depends ${CALMORA_STUDIO_DIR}/players/calmora-player.depends
    DEPENDS ${CMAKE_BINARY_DIR}/calmora-player.depends)
endif()
if(CALMORA_WINDOWS)
  list(APPEND _players ${CALMORA_STUDIO_DIR}/players/calmora.scr)
  add_custom_command(OUTPUT ${CALMORA_STUDIO_DIR}/players/calmora.scr
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/win64/calmora.scr ${CALMORA_STUDIO_DIR}/players/calmora.scr
    DEPENDS calmora_scr_x86_64 ${CMAKE_BINARY_DIR}/win64/calmora.scr)
endif()
add_custom_target(calmora_studio_players ALL DEPENDS ${_players})
