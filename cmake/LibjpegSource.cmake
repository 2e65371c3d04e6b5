# Debian's libjpeg-turbo source, unpacked once into the build tree: the Windows players and the
# studio's WebAssembly module each build it for their own target (Debian ships neither build).
# Defines the target libjpeg_turbo_source and the folder CALMORA_LIBJPEG_SOURCE.
include_guard(GLOBAL)
include(ExternalProject)

set(CALMORA_LIBJPEG_SOURCE ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-src)
ExternalProject_Add(libjpeg_turbo_source
  PREFIX ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-source
  SOURCE_DIR ${CALMORA_LIBJPEG_SOURCE}
  DOWNLOAD_COMMAND ${CMAKE_SOURCE_DIR}/scripts/libjpeg-source.sh ${CALMORA_LIBJPEG_SOURCE}
  UPDATE_COMMAND ""
  CONFIGURE_COMMAND ""
  BUILD_COMMAND ""
  INSTALL_COMMAND ""
  USES_TERMINAL_DOWNLOAD ON)
