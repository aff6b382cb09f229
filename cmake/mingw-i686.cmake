# Cross-compiles for 32-bit Windows (the program's target) with MinGW-w64:
#   cmake -S . -B build-windows-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(UNINSTALL_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
