# The browser's backend, for emscripten builds: WebGL and html5 events from emscripten's own
# libraries, OpenAL over Web Audio, and the game's MP3s decoded by libmpg123 built for wasm from
# Debian's source (scripts/web-deps; cmake/ThrimbleEmscripten.cmake names it).
target_link_libraries(thrimble_backend_web PRIVATE PkgConfig::MPG123)
list(APPEND THRIMBLE_BACKEND_LIBRARIES -lopenal -lGL -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=1)
