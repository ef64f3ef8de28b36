# The browser build's settings, under emscripten's toolchain (emcmake): libmpg123 from the wasm
# build of Debian's source package that scripts/web-deps makes (THRIMBLE_WEB_DEPS), C++
# exceptions on, since the loop catches a handler's exception, and the pages' function.
# WebAssembly's own exceptions rather than emscripten's JavaScript ones: with those every call
# that may throw goes out through JavaScript, and a pass of the letter game took 2.6 times its
# native time rather than 1.2 times (bench/GamePassProbe under node).
set(THRIMBLE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "The prefix holding libmpg123 built for wasm (scripts/web-deps)")
find_library(THRIMBLE_MPG123_ARCHIVE NAMES libmpg123.a PATHS ${THRIMBLE_WEB_DEPS}/lib
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(THRIMBLE_MPG123_INCLUDE mpg123.h PATHS ${THRIMBLE_WEB_DEPS}/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT THRIMBLE_MPG123_ARCHIVE OR NOT THRIMBLE_MPG123_INCLUDE)
  message(FATAL_ERROR "no libmpg123 for wasm in ${THRIMBLE_WEB_DEPS} (scripts/web-deps builds it)")
endif()
# Under the name the native build's pkg-config gives it, as the Windows build does.
add_library(thrimble_mpg123 INTERFACE)
target_link_libraries(thrimble_mpg123 INTERFACE
  "$<BUILD_INTERFACE:${THRIMBLE_MPG123_ARCHIVE}>" "$<INSTALL_INTERFACE:Thrimble::mpg123>")
target_include_directories(thrimble_mpg123 INTERFACE
  "$<BUILD_INTERFACE:${THRIMBLE_MPG123_INCLUDE}>")
add_library(PkgConfig::MPG123 ALIAS thrimble_mpg123)

add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
include(${CMAKE_CURRENT_LIST_DIR}/ThrimbleWeb.cmake)
