# zlib and libpng for the studio's WebAssembly module, compiled here from Debian's sources
# (cmake/DebianSources.cmake fetches them; cmake/StudioWeb.cmake passes their folders in):
# the module decodes PNG photos and masks and inflates zipped scene folders with the same
# libraries `calmora pack` uses, not with the browser. Named as find_package names them
# natively, so src/ links them the same way on every target.
foreach(_var CALMORA_ZLIB_SOURCE CALMORA_LIBPNG_SOURCE)
  if(NOT ${_var} OR NOT EXISTS ${${_var}})
    message(FATAL_ERROR "${_var} must name the unpacked Debian source (cmake/StudioWeb.cmake passes it)")
  endif()
endforeach()

# Their own code is not ours to keep warning-free.
set(_zlib_files adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM _zlib_files PREPEND ${CALMORA_ZLIB_SOURCE}/)
list(TRANSFORM _zlib_files APPEND .c)
add_library(calmora_wasm_zlib STATIC ${_zlib_files})
target_include_directories(calmora_wasm_zlib SYSTEM PUBLIC ${CALMORA_ZLIB_SOURCE})
target_compile_options(calmora_wasm_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS calmora_wasm_zlib)

# libpng's build-time configuration: the prebuilt one its source carries (everything on).
set(_png_config ${CMAKE_CURRENT_BINARY_DIR}/libpng-config)
configure_file(${CALMORA_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${_png_config}/pnglibconf.h COPYONLY)
set(_png_files png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite
               pngwtran pngwutil)
list(TRANSFORM _png_files PREPEND ${CALMORA_LIBPNG_SOURCE}/)
list(TRANSFORM _png_files APPEND .c)
add_library(calmora_wasm_png STATIC ${_png_files})
target_include_directories(calmora_wasm_png SYSTEM PUBLIC ${CALMORA_LIBPNG_SOURCE} ${_png_config})
target_compile_options(calmora_wasm_png PRIVATE -w)
target_link_libraries(calmora_wasm_png PUBLIC calmora_wasm_zlib)
add_library(PNG::PNG ALIAS calmora_wasm_png)
