# The studio's WebAssembly module and its page, built when this tree is configured with
# Emscripten (cmake/StudioWeb.cmake does that). CALMORA_STUDIO_DIR receives:
#   calmora-studio.js, calmora-studio.wasm   the module and Emscripten's loader of it
#   index.html, studio.css, icon.svg, page/  the page (apps/studio; page/ holds its ES modules)
#   bench.html, bench.js                     the benchmark page
# With CALMORA_STUDIO_SIMD, only calmora-studio-simd.js/.wasm (factory CalmoraStudioSimd): the
# module compiled with WebAssembly SIMD, which the benchmark page times beside the plain one.

if(NOT CALMORA_STUDIO_DIR)
  set(CALMORA_STUDIO_DIR ${CMAKE_BINARY_DIR}/studio)
endif()

if(CALMORA_STUDIO_SIMD)
  set(_module calmora-studio-simd)
  set(_factory CalmoraStudioSimd)
else()
  set(_module calmora-studio)
  set(_factory CalmoraStudio)
endif()
add_executable(calmora_studio_module apps/studio/StudioModule.cpp)
set_target_properties(calmora_studio_module PROPERTIES
  OUTPUT_NAME ${_module}
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CALMORA_STUDIO_DIR})
target_link_libraries(calmora_studio_module PRIVATE calmora_web)
# A factory function (CalmoraStudio) rather than a global module, so the page and the tests under
# node load it the same way; memory grows with the scene (a large photo needs hundreds of MB).
target_link_options(calmora_studio_module PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=${_factory}
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8)

if(CALMORA_STUDIO_SIMD)
  return()
endif()

# The web wallpaper's engine: the same libraries linked once more as Emscripten's single-file
# output (the WebAssembly inside the script), since a page opened from file:// may fetch nothing
# beside it. `calmora web` and the studio put it into the wallpaper's page (wallpaper/template.html).
add_executable(calmora_wallpaper_module apps/studio/WallpaperModule.cpp)
set_target_properties(calmora_wallpaper_module PROPERTIES
  OUTPUT_NAME calmora-wallpaper
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CALMORA_STUDIO_DIR}/wallpaper)
target_link_libraries(calmora_wallpaper_module PRIVATE calmora_web)
target_link_options(calmora_wallpaper_module PRIVATE
  -sSINGLE_FILE=1
  -sMODULARIZE=1
  -sEXPORT_NAME=CalmoraWallpaper
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

set(_page index.html studio.css icon.svg bench.html bench.js wallpaper/template.html)
foreach(_file ${_page})
  add_custom_command(
    OUTPUT ${CALMORA_STUDIO_DIR}/${_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/apps/studio/${_file} ${CALMORA_STUDIO_DIR}/${_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/apps/studio/${_file})
  list(APPEND _page_out ${CALMORA_STUDIO_DIR}/${_file})
endforeach()
# The modules' folder copied whole, emptied first, so a module removed from the sources is gone
# from the page (and from what is installed) too.
file(GLOB_RECURSE _modules CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/studio/page/*)
set(_modules_copied ${CMAKE_CURRENT_BINARY_DIR}/studio-page-modules.stamp)
add_custom_command(
  OUTPUT ${_modules_copied}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CALMORA_STUDIO_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/apps/studio/page ${CALMORA_STUDIO_DIR}/page
  COMMAND ${CMAKE_COMMAND} -E touch ${_modules_copied}
  DEPENDS ${_modules})
add_custom_target(calmora_studio_page ALL DEPENDS ${_page_out} ${_modules_copied})
