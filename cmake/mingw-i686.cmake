# Cross compilation for i686 Windows with MinGW-w64 (Debian's gcc-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CALMORA_MINGW_TRIPLE i686-w64-mingw32)

include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
