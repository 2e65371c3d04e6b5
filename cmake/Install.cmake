# What `cmake --install build --prefix P` puts where, and the Debian package made of it
# (`cpack -G DEB` in the build folder):
#   P/bin/calmora                                   the tool
#   P/lib/calmora/calmora-player                    the bare Linux player (calmora pack --linux)
#   P/lib/calmora/calmora-player.depends            its Debian Depends (calmora pack --deb)
#   P/lib/calmora/calmora.scr, calmora-i686.scr     the bare Windows players, when CALMORA_WINDOWS
#   P/libexec/xscreensaver/calmora-demo             the demo scene as an XScreenSaver hack
#   P/share/xscreensaver/config/calmora-demo.xml    its option file, written by the hack itself
#   P/share/applications/screensavers/calmora-demo.desktop
#   P/share/calmora/studio/                         Calmora Studio's page, when CALMORA_STUDIO, and in
#                                                   wallpaper/ what `calmora web` puts together
#   P/share/man/man1/calmora.1.gz, man6/calmora-player.6.gz   made from the option tables
#   P/share/doc/calmora/copyright, changelog.gz
# The paths are fixed (no GNUInstallDirs): `calmora pack --linux` finds the player at
# ../lib/calmora/ from its own folder, and XScreenSaver looks for hacks in libexec/xscreensaver.

set(_calmora_man ${CMAKE_BINARY_DIR}/man)
set(_to_file ${CMAKE_SOURCE_DIR}/cmake/ToFile.cmake)

install(TARGETS calmora RUNTIME DESTINATION bin)

# The manual pages, printed by the programs from the same tables their parsers use.
set(_calmora_pages ${_calmora_man}/calmora.1.gz)
add_custom_command(
  OUTPUT ${_calmora_man}/calmora.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_calmora_man}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_calmora_man}/calmora.1.gz -DGZIP=ON -P ${_to_file} -- $<TARGET_FILE:calmora> --manual
  DEPENDS calmora ${_to_file}
  COMMENT "Writing calmora(1)")
install(FILES ${_calmora_man}/calmora.1.gz DESTINATION share/man/man1)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/calmora)
add_custom_command(
  OUTPUT ${_calmora_man}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_calmora_man}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_calmora_man}/changelog.gz -DGZIP=ON -P ${_to_file}
          -- ${CMAKE_COMMAND} -E cat ${CMAKE_SOURCE_DIR}/packaging/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog ${_to_file}
  COMMENT "Compressing the changelog")
list(APPEND _calmora_pages ${_calmora_man}/changelog.gz)
install(FILES ${_calmora_man}/changelog.gz DESTINATION share/doc/calmora)

if(CALMORA_LINUX_PLAYER)
  install(TARGETS calmora-player RUNTIME DESTINATION lib/calmora)

  # The Depends of a package made with `calmora pack --deb`: what the player needs, beside it.
  find_program(CALMORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(CALMORA_DPKG_SHLIBDEPS)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/calmora-player.depends
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:calmora-player> -DOUTPUT=${CMAKE_BINARY_DIR}/calmora-player.depends
              -DWORK=${CMAKE_BINARY_DIR}/shlibdeps -P ${CMAKE_SOURCE_DIR}/cmake/ShlibDepends.cmake
      DEPENDS calmora-player ${CMAKE_SOURCE_DIR}/cmake/ShlibDepends.cmake
      COMMENT "Finding the packages of the libraries calmora-player needs")
    list(APPEND _calmora_pages ${CMAKE_BINARY_DIR}/calmora-player.depends)
    install(FILES ${CMAKE_BINARY_DIR}/calmora-player.depends DESTINATION lib/calmora)
  else()
    message(STATUS "dpkg-shlibdeps not found (dpkg-dev): calmora pack --deb will not know the player's Depends")
  endif()

  add_custom_command(
    OUTPUT ${_calmora_man}/calmora-player.6.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_calmora_man}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_calmora_man}/calmora-player.6.gz -DGZIP=ON -P ${_to_file}
            -- $<TARGET_FILE:calmora-player> --manual
    DEPENDS calmora-player ${_to_file}
    COMMENT "Writing calmora-player(6)")
  list(APPEND _calmora_pages ${_calmora_man}/calmora-player.6.gz)
  install(FILES ${_calmora_man}/calmora-player.6.gz DESTINATION share/man/man6)

  # The demo hack: the demo scene packed onto a stripped copy of the player (the scene sits after
  # the program, so the packed file itself cannot be stripped), and the option file it prints
  # for its own name.
  set(_demo_install ${CALMORA_DEMO_DIR}/install)
  add_custom_command(
    OUTPUT ${_demo_install}/calmora-demo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_demo_install}
    COMMAND ${CMAKE_STRIP} -o ${_demo_install}/calmora-player $<TARGET_FILE:calmora-player>
    COMMAND calmora pack ${CALMORA_DEMO_DIR}/scene.ini --player ${_demo_install}/calmora-player
            -o ${_demo_install}/calmora-demo
    DEPENDS calmora calmora-player ${CALMORA_DEMO_DIR}/scene.ini
    COMMENT "Packing the demo scene onto a stripped player for installing")
  list(APPEND _calmora_pages ${_demo_install}/calmora-demo)
  add_custom_command(
    OUTPUT ${CALMORA_DEMO_DIR}/calmora-demo.xml
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${CALMORA_DEMO_DIR}/calmora-demo.xml -P ${_to_file}
            -- ${_demo_install}/calmora-demo --xscreensaver-xml calmora-demo
    DEPENDS ${_demo_install}/calmora-demo ${_to_file}
    COMMENT "Writing XScreenSaver's option file of calmora-demo")
  list(APPEND _calmora_pages ${CALMORA_DEMO_DIR}/calmora-demo.xml)
  install(PROGRAMS ${_demo_install}/calmora-demo DESTINATION libexec/xscreensaver)
  install(FILES ${CALMORA_DEMO_DIR}/calmora-demo.xml DESTINATION share/xscreensaver/config)

  # The desktop entry names the hack by its installed path, known only when installing; the hack
  # prints it, as `calmora pack --deb` and `--install --system` write it.
  install(CODE "
    set(_entry \"${CMAKE_BINARY_DIR}/install-desktop/calmora-demo.desktop\")
    file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/install-desktop\")
    execute_process(COMMAND \"${_demo_install}/calmora-demo\" --desktop-entry
                            \"\${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/calmora-demo\"
                    OUTPUT_FILE \"\${_entry}\" RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR \"calmora-demo --desktop-entry failed: \${_status}\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications/screensavers\"
         TYPE FILE FILES \"\${_entry}\")
  ")
endif()

add_custom_target(calmora_install_files ALL DEPENDS ${_calmora_pages})

# The Windows players, cross-built into win64/ and win32/ (cmake/WindowsPrograms.cmake).
if(CALMORA_WINDOWS)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/win64/calmora.scr DESTINATION lib/calmora)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/win32/calmora.scr DESTINATION lib/calmora RENAME calmora-i686.scr)
endif()

# Calmora Studio's page and module (cmake/StudioWeb.cmake), which `calmora studio` serves.
if(CALMORA_STUDIO)
  install(FILES ${CALMORA_STUDIO_DIR}/index.html ${CALMORA_STUDIO_DIR}/studio.css ${CALMORA_STUDIO_DIR}/icon.svg
                ${CALMORA_STUDIO_DIR}/bench.html ${CALMORA_STUDIO_DIR}/bench.js
                ${CALMORA_STUDIO_DIR}/calmora-studio.js ${CALMORA_STUDIO_DIR}/calmora-studio.wasm
                ${CALMORA_STUDIO_DIR}/calmora-studio-simd.js ${CALMORA_STUDIO_DIR}/calmora-studio-simd.wasm
          DESTINATION share/calmora/studio)
  install(DIRECTORY ${CALMORA_STUDIO_DIR}/page ${CALMORA_STUDIO_DIR}/wallpaper DESTINATION share/calmora/studio)
  install(DIRECTORY ${CALMORA_STUDIO_DIR}/vendor DESTINATION share/calmora/studio OPTIONAL)
endif()

# The Debian package: calmora_VERSION_ARCH.deb, its Depends found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screensaver that animates the water of a still picture")
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Calmora makes the water of a photograph ripple, with snow, rain and sound.
This package holds the authoring tool calmora, the bare Linux player that
calmora pack turns into a screensaver and an XScreenSaver hack, and the demo
scene as the XScreenSaver hack calmora-demo.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Calmora developers <calmora@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
