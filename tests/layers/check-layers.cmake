# Compiles a one-line file that includes a header of one layer with the include directories of
# another, as the build gives them to each layer's sources. A header of a higher layer, or the
# world's private collision index outside the world, must not be found; the same file with the
# header's own layer must compile, so that a failure means the layer and nothing else.
#
#   cmake -DCXX=compiler -DWORK=dir -DCASES=case;... -DDIRS_<layer>=dir|dir... -P check-layers.cmake
# where a case is "from-layer:header:owning-layer".
foreach(var CXX WORK CASES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-layers: ${var} not given")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})

# compile(LAYER HEADER RESULT OUTPUT): 0 when the file compiles with LAYER's directories.
function(compile layer header result output)
  string(REPLACE "|" ";" dirs "${DIRS_${layer}}")
  if(NOT dirs)
    message(FATAL_ERROR "check-layers: no include directories given for ${layer}")
  endif()
  set(flags)
  foreach(dir ${dirs})
    list(APPEND flags -I${dir})
  endforeach()
  string(REPLACE ".h" "" stem "${header}")
  set(source ${WORK}/${layer}-includes-${stem}.cpp)
  file(WRITE ${source} "#include <thrimble/${header}>\n")
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${flags} ${source}
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 120)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${errors}" PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(case ${CASES})
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 from)
  list(GET parts 1 header)
  list(GET parts 2 owner)
  compile(${from} ${header} status errors)
  if(status EQUAL 0)
    message(SEND_ERROR "${from} compiles an include of <thrimble/${header}>, of ${owner} above it")
    math(EXPR failures "${failures} + 1")
  elseif(NOT errors MATCHES "thrimble/${header}: No such file")
    message(SEND_ERROR "${from} including <thrimble/${header}> failed otherwise than on the "
      "missing header:\n${errors}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${from} cannot include <thrimble/${header}>, as it should not")
  endif()
  compile(${owner} ${header} status errors)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${owner} cannot compile its own <thrimble/${header}>:\n${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check(s) failed")
endif()
