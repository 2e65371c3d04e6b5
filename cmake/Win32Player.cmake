# The Windows player, calmora.scr, built when this tree is configured with a MinGW toolchain.
# Linked statically (no MinGW runtime DLLs beside it); a GUI program with the v6 common controls
# and DPI awareness declared in its manifest. The ...A APIs take the scene's texts as they are
# stored (the system code page), so no -municode.
enable_language(RC)

# The composition root (Win32App) sits beside main; the backend is src/backends/win32.
add_executable(calmora_scr WIN32
  apps/calmora-scr/main.cpp
  apps/calmora-scr/Win32App.cpp
  apps/calmora-scr/calmora-scr.rc
)
set_target_properties(calmora_scr PROPERTIES OUTPUT_NAME calmora SUFFIX .scr)
target_include_directories(calmora_scr PRIVATE apps/calmora-scr)
target_link_libraries(calmora_scr PRIVATE calmora_win32)
target_link_options(calmora_scr PRIVATE -static -static-libgcc -static-libstdc++ -s)
set_property(SOURCE apps/calmora-scr/calmora-scr.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_SOURCE_DIR}/apps/calmora-scr/calmora-scr.manifest)

# A small host window for the tests under Wine: it gives the screensaver a window for /p.
add_executable(calmora_testhost tests/wine/testhost/TestHost.cpp)
set_target_properties(calmora_testhost PROPERTIES OUTPUT_NAME calmora-testhost)
target_compile_definitions(calmora_testhost PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(calmora_testhost PRIVATE gdi32 user32)
target_link_options(calmora_testhost PRIVATE -static -static-libgcc -static-libstdc++)
