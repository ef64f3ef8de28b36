# thrimble_add_game(NAME SOURCES... [DATA FOLDERS-OR-FILES...]): a game on the installed engine,
# ready to start from its build folder: the program NAME from SOURCES linked with
# Thrimble::engine, and beside it the font the engine draws with (Fonts/tb-AnonymousPro.ttf)
# and each of DATA (folders and files named from the calling CMakeLists.txt, copied by their
# own names). On Windows it is a program of the desktop (no console opens beside its window)
# and the DLLs it loads stand beside it too. In a browser's build (emcmake) the program only:
# thrimble_web_page packs its data. Included by ThrimbleConfig.cmake.

# The kit's folder, for the function wherever it is called from.
get_filename_component(THRIMBLE_KIT_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(THRIMBLE_KIT_PREFIX "${THRIMBLE_KIT_PREFIX}" CACHE INTERNAL "The installed engine's prefix")
# The font copied beside every game: the kit's own where it carries one (the Windows zip),
# otherwise Debian's fonts-anonymous-pro, as the engine's own build lays it out.
if(EXISTS "${THRIMBLE_KIT_PREFIX}/share/thrimble/Fonts/tb-AnonymousPro.ttf")
  set(thrimble_kit_font "${THRIMBLE_KIT_PREFIX}/share/thrimble/Fonts/tb-AnonymousPro.ttf")
else()
  set(thrimble_kit_font "/usr/share/fonts/truetype/anonymous-pro/Anonymous Pro.ttf")
endif()
set(THRIMBLE_GAME_FONT "${thrimble_kit_font}" CACHE FILEPATH
  "The TrueType font thrimble_add_game puts beside each game as Fonts/tb-AnonymousPro.ttf")

function(thrimble_add_game name)
  cmake_parse_arguments(PARSE_ARGV 1 game "" "" "DATA")
  if(NOT game_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "thrimble_add_game(${name}): no sources named")
  endif()
  add_executable(${name} ${game_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE Thrimble::engine)
  if(EMSCRIPTEN)
    return()
  endif()
  if(WIN32)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  endif()

  set(beside "$<TARGET_FILE_DIR:${name}>")
  set(copies)
  if(WIN32)
    file(GLOB dlls "${THRIMBLE_KIT_PREFIX}/bin/*.dll")
    if(dlls)
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${beside})
    endif()
  endif()
  if(EXISTS "${THRIMBLE_GAME_FONT}")
    list(APPEND copies
      COMMAND ${CMAKE_COMMAND} -E make_directory ${beside}/Fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${THRIMBLE_GAME_FONT}
              ${beside}/Fonts/tb-AnonymousPro.ttf)
  else()
    message(WARNING "thrimble_add_game(${name}): no font at ${THRIMBLE_GAME_FONT} (set "
      "THRIMBLE_GAME_FONT to a TrueType font): the game draws every character as a dot")
  endif()
  foreach(item ${game_DATA})
    get_filename_component(path "${item}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(item_name "${path}" NAME)
    if(IS_DIRECTORY "${path}")
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${path} ${beside}/${item_name})
    elseif(EXISTS "${path}")
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${beside})
    else()
      message(FATAL_ERROR "thrimble_add_game(${name}): DATA ${item} is not there (${path})")
    endif()
  endforeach()
  add_custom_command(TARGET ${name} POST_BUILD ${copies}
    COMMENT "Putting the DLLs, the font and the data beside ${name}" VERBATIM)
endfunction()
