# The browser's backend, for emscripten builds: WebGL and html5 events from emscripten's own
# libraries, OpenAL over Web Audio, and the game's MP3s decoded by libmpg123 built for wasm from
# Debian's source (scripts/web-deps, found through THRIMBLE_WEB_DEPS).
target_link_libraries(thrimble_backend_web PRIVATE Thrimble::mpg123)
# A handler's exception is caught by the loop, which emscripten allows only where asked.
target_compile_options(thrimble_backend_web PUBLIC -fexceptions)
list(APPEND THRIMBLE_BACKEND_LIBRARIES Thrimble::mpg123 -lopenal -lGL -fexceptions
  -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=1)
