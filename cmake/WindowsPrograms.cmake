# The Windows programs, cross-built with MinGW-w64 as part of the normal build:
#   win64/calmora.scr, win32/calmora.scr    the bare players for x86_64 and i686
#   demo/Demo.scr, demo/Demo.exe            the x86_64 player with the demo scene
# Each player is this same source tree configured again with a MinGW toolchain (the top-level
# CMakeLists builds only the core and the Win32 player then), against a static libjpeg-turbo
# cross-built from Debian's source package.

include(ExternalProject)

find_program(CALMORA_MINGW64_CXX x86_64-w64-mingw32-g++)
find_program(CALMORA_MINGW32_CXX i686-w64-mingw32-g++)
find_program(CALMORA_NASM nasm)
if(CALMORA_MINGW64_CXX AND CALMORA_MINGW32_CXX)
  set(_calmora_windows_default ON)
else()
  set(_calmora_windows_default OFF)
endif()
option(CALMORA_WINDOWS "Cross-build the Windows screensaver with MinGW-w64" ${_calmora_windows_default})

if(NOT CALMORA_WINDOWS)
  if(_calmora_windows_default)
    message(STATUS "Windows programs: switched off (CALMORA_WINDOWS=OFF)")
  else()
    message(STATUS "Windows programs skipped: the MinGW-w64 compilers (x86_64-w64-mingw32-g++, "
                   "i686-w64-mingw32-g++) were not found")
  endif()
  return()
endif()
if(NOT CALMORA_MINGW64_CXX OR NOT CALMORA_MINGW32_CXX)
  message(FATAL_ERROR "CALMORA_WINDOWS is ON but the MinGW-w64 compilers were not found")
endif()
if(NOT CALMORA_NASM)
  message(FATAL_ERROR "CALMORA_WINDOWS needs nasm for libjpeg-turbo's SIMD code")
endif()
message(STATUS "Windows programs: x86_64 and i686 calmora.scr with MinGW-w64")

# The cross builds run one at a time (the console pool) with this many jobs each: Ninja would
# otherwise start cores + 2 jobs inside each, on top of the outer build's own.
cmake_host_system_information(RESULT _calmora_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(CALMORA_WINDOWS_JOBS ${_calmora_cores} CACHE STRING "Parallel jobs of each Windows cross build")

include(${CMAKE_SOURCE_DIR}/cmake/DebianSources.cmake)
calmora_debian_source(libjpeg_turbo libjpeg-turbo jpeglib.h)

set(_calmora_out_x86_64 ${CMAKE_BINARY_DIR}/win64)
set(_calmora_out_i686 ${CMAKE_BINARY_DIR}/win32)
foreach(_arch x86_64 i686)
  set(_out ${_calmora_out_${_arch}})
  set(_prefix ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-${_arch})
  set(_toolchain ${CMAKE_SOURCE_DIR}/cmake/mingw-${_arch}.cmake)
  # Only the static library is built; the tools of the package are not needed. The install step
  # copies the library and its four public headers into the explicit prefix.
  ExternalProject_Add(libjpeg_turbo_${_arch}
    PREFIX ${_prefix}
    SOURCE_DIR ${CALMORA_LIBJPEG_TURBO_SOURCE}
    BINARY_DIR ${_prefix}/build
    INSTALL_DIR ${_prefix}/install
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    DEPENDS libjpeg_turbo_source
    CMAKE_ARGS
      -Wno-dev
      -DCMAKE_TOOLCHAIN_FILE=${_toolchain}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
      -DENABLE_SHARED=0
      -DENABLE_STATIC=1
      -DWITH_TURBOJPEG=0
      -DWITH_SIMD=1
      -DCMAKE_ASM_NASM_COMPILER=${CALMORA_NASM}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static --parallel ${CALMORA_WINDOWS_JOBS}
    INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/lib <INSTALL_DIR>/include
      COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/libjpeg.a
      COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
              <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <INSTALL_DIR>/include/
    BUILD_BYPRODUCTS ${_prefix}/install/lib/libjpeg.a
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)

  # The player: this tree again, with the MinGW toolchain. Always built, so that source changes
  # reach it; its own build system decides what is out of date.
  ExternalProject_Add(calmora_scr_${_arch}
    PREFIX ${CMAKE_BINARY_DIR}/_deps/calmora-scr-${_arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${_out}
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    DEPENDS libjpeg_turbo_${_arch}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${_toolchain}
      -DCMAKE_BUILD_TYPE=Release
      -DJPEG_INCLUDE_DIR=${_prefix}/install/include
      -DJPEG_LIBRARY=${_prefix}/install/lib/libjpeg.a
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${CALMORA_WINDOWS_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_out}/calmora.scr ${_out}/calmora-testhost.exe
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endforeach()

# The demo screensaver: the x86_64 player with the demo scene appended, and the same file as an
# .exe, which runs the windowed show.
add_custom_command(
  OUTPUT ${CALMORA_DEMO_DIR}/Demo.scr ${CALMORA_DEMO_DIR}/Demo.exe
  COMMAND calmora pack ${CALMORA_DEMO_DIR}/scene.ini --player ${_calmora_out_x86_64}/calmora.scr
          -o ${CALMORA_DEMO_DIR}/Demo.scr
  COMMAND ${CMAKE_COMMAND} -E copy ${CALMORA_DEMO_DIR}/Demo.scr ${CALMORA_DEMO_DIR}/Demo.exe
  DEPENDS calmora calmora_scr_x86_64 ${_calmora_out_x86_64}/calmora.scr ${CALMORA_DEMO_DIR}/scene.ini
  COMMENT "Packing the demo scene into Demo.scr and Demo.exe")
add_custom_target(calmora_windows_demo ALL
  DEPENDS ${CALMORA_DEMO_DIR}/Demo.scr ${CALMORA_DEMO_DIR}/Demo.exe calmora_scr_i686)

# For the tests under Wine.
set(CALMORA_WINDOWS_PROGRAMS ${_calmora_out_x86_64}/calmora.scr ${_calmora_out_x86_64}/calmora-testhost.exe
    ${CALMORA_DEMO_DIR}/Demo.scr ${CALMORA_DEMO_DIR}/Demo.exe)
