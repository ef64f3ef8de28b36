# A program as a web page: thrimble_web_page(TARGET TITLE [DATA SOURCE@DEST...]) makes the
# target's folder TARGET in THRIMBLE_WEB_OUTPUT_DIR hold index.html, TARGET.js, TARGET.wasm and
# TARGET.data, the last with every SOURCE (a file or a folder) at DEST of the page's file
# system, and the glyphs of the game's font at Fonts/tb-AnonymousPro.glyphs. Included by the
# engine's build and by its installed package, for emscripten builds only.
set(THRIMBLE_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/thrimble-page.html
  CACHE FILEPATH "The page around each program's canvas")
set(THRIMBLE_WEB_OUTPUT_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH
  "Where each web page's folder is made")

function(thrimble_web_page target title)
  cmake_parse_arguments(PARSE_ARGV 2 page "" "" "DATA")
  if(NOT THRIMBLE_GLYPH_ATLAS)
    message(FATAL_ERROR "thrimble_web_page: THRIMBLE_GLYPH_ATLAS names no glyph atlas "
      "(scripts/web makes one with thrimble-glyph-atlas)")
  endif()
  set(folder ${THRIMBLE_WEB_OUTPUT_DIR}/${target})
  set(preloads "SHELL:--preload-file ${THRIMBLE_GLYPH_ATLAS}@/Fonts/tb-AnonymousPro.glyphs")
  # The engine's save storage script runs ahead of the program: a change links it again.
  set(depends ${THRIMBLE_GLYPH_ATLAS} ${THRIMBLE_SAVE_STORAGE_SCRIPT})
  foreach(entry ${page_DATA})
    string(REGEX REPLACE "@.*$" "" source "${entry}")
    list(APPEND preloads "SHELL:--preload-file \"${entry}\"")
    if(IS_DIRECTORY ${source})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${source}/*)
      list(APPEND depends ${files})
    else()
      list(APPEND depends ${source})
    endif()
  endforeach()
  target_link_options(${target} PRIVATE ${preloads})
  # The page loads the program by its target's name; a changed data file links it again.
  set_target_properties(${target} PROPERTIES SUFFIX ".js" OUTPUT_NAME ${target}
    RUNTIME_OUTPUT_DIRECTORY ${folder} LINK_DEPENDS "${depends}")
  set(TITLE ${title})
  set(PROGRAM ${target})
  configure_file(${THRIMBLE_WEB_PAGE_TEMPLATE} ${folder}/index.html @ONLY)
endfunction()
