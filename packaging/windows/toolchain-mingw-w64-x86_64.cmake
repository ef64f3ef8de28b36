# A CMake toolchain file for 64-bit Windows with the GNU toolchain of mingw-w64 (Debian's
# x86_64-w64-mingw32 cross compiler, or any other of that name on the PATH), as such files are
# usually written, with one addition: the folder of this file, the engine kit, is a root that
# packages and libraries are found under, besides the compiler's own. Use it with
#
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=/path/to/kit/toolchain-mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH=/path/to/kit
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(thrimble_kit "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${thrimble_kit})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
