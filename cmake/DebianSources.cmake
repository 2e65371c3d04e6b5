# Debian's sources of the libraries Debian ships no build of for our other targets, each unpacked
# once into the build tree when a target needs it: libjpeg-turbo for the Windows players and the
# studio's WebAssembly module, zlib and libpng for the module.
#   calmora_debian_source(NAME PACKAGE MARKER) defines the target NAME_source and the folder
#   CALMORA_<NAME>_SOURCE (NAME in capitals); MARKER is a file the source holds.
include_guard(GLOBAL)
include(ExternalProject)

function(calmora_debian_source name package marker)
  string(TOUPPER ${name} _upper)
  set(_dir ${CMAKE_BINARY_DIR}/_deps/${name}-src)
  set(CALMORA_${_upper}_SOURCE ${_dir} PARENT_SCOPE)
  if(TARGET ${name}_source)
    return()
  endif()
  ExternalProject_Add(${name}_source
    PREFIX ${CMAKE_BINARY_DIR}/_deps/${name}-source
    SOURCE_DIR ${_dir}
    DOWNLOAD_COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-source.sh ${package} ${marker} ${_dir}
    UPDATE_COMMAND ""
    CONFIGURE_COMMAND ""
    BUILD_COMMAND ""
    INSTALL_COMMAND ""
    USES_TERMINAL_DOWNLOAD ON)
endfunction()
