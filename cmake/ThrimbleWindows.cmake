# The Windows build (cross-compiled with cmake/mingw-w64-x86_64.cmake against the libraries of
# scripts/windows-deps): SFML and its own libraries linked statically, the C and C++ runtimes
# too, so that the programs need no DLL but OpenAL32.dll (and the SDL2.dll it plays through),
# which a player may replace with another OpenAL, and libmpg123's.
set(SFML_STATIC_LIBRARIES TRUE)
# A 64-bit off_t, as libmpg123's DLL exports its seeking calls only in their 64-bit forms.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 _FILE_OFFSET_BITS=64)
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
# The oldest Windows the programs run on, as the PE header tells the loader: Vista (6.0), for
# GetTickCount64; the linker's default, 5.2, would claim XP.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--major-subsystem-version,6,--minor-subsystem-version,0"
  " -Wl,--major-os-version,6,--minor-os-version,0")
# The program's icon, version and manifest (game/).
enable_language(RC)
# No Debian package, no X11 window code, no Linux-only tools, tests or benchmarks.
set(THRIMBLE_BENCHMARKS OFF CACHE BOOL "" FORCE)

# libmpg123 as a DLL (it is under the LGPL) through its import library: pkg-config is not at
# hand on every Windows machine that builds a game, so the installed package names the import
# library itself (ThrimbleConfig.cmake).
find_library(THRIMBLE_MPG123_ARCHIVE NAMES libmpg123.dll.a REQUIRED)
find_path(THRIMBLE_MPG123_INCLUDE mpg123.h REQUIRED)
add_library(thrimble_mpg123 INTERFACE)
target_link_libraries(thrimble_mpg123 INTERFACE
  "$<BUILD_INTERFACE:${THRIMBLE_MPG123_ARCHIVE}>" "$<INSTALL_INTERFACE:Thrimble::mpg123>" shlwapi)
target_include_directories(thrimble_mpg123 INTERFACE "$<BUILD_INTERFACE:${THRIMBLE_MPG123_INCLUDE}>")
add_library(PkgConfig::MPG123 ALIAS thrimble_mpg123)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
