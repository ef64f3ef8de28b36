# The desktop window and sound through SFML, with the engine's MP3 reader on libmpg123; Xlib on
# Linux for the window manager's hints and the keyboard's state.
target_link_libraries(thrimble_backend_sfml PUBLIC sfml-graphics sfml-window sfml-audio sfml-system
  PRIVATE PkgConfig::MPG123)
if(NOT WIN32)
  target_link_libraries(thrimble_backend_sfml PRIVATE X11::X11)
endif()
list(APPEND THRIMBLE_BACKEND_LIBRARIES sfml-graphics sfml-window sfml-audio sfml-system)
if(NOT WIN32)
  list(APPEND THRIMBLE_BACKEND_LIBRARIES X11::X11)
endif()
