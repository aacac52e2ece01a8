# Makes what a library's header alone decides, so that the header is the one list of its entry
# points:
#   cmake -DHEADER=include/kvzdll.h -DAPI=KVZ_API -DVERSION_SCRIPT=exports.map
#         -DENTRY_POINTS=entry_points.txt -DCALLS=kvzdll_entry_points.h -P export_list.cmake
# Every line that starts with API declares one entry point, whole on that line, which belongs to
# the version node of the last line "// Version node NAME" (or "/* Version node NAME") above it.
# Those above a line that starts with the marker "// Declared but not provided" (or its /* */
# form) are exported (VERSION_SCRIPT, for the linker: one node each, each later node inheriting
# the one before); those below it are declared but not provided. ENTRY_POINTS lists both for the
# tests, one "provided NAME" or "declared NAME" a line, and the version nodes, one "node NAME" a
# line. CALLS is a C header for what is made of the declarations (the program's forwarders, the
# stand-in, the calls fuzzer): for a header LIB.h, the lists LIB_PROVIDED(X) and LIB_DECLARED(X),
# each X(node, result, name, parameters, arguments) in the header's order, as
# X("KVZDLL_1", int32_t, KVZ_putGroup, (const char* name, const char* value), (name, value)).
set(MARKER "(//|/\\*) Declared but not provided")
set(NODE_LINE "(//|/\\*) Version node ")

file(STRINGS ${HEADER} lines REGEX "^(${API} |${MARKER}|${NODE_LINE})")
set(kind provided)
get_filename_component(header_name ${HEADER} NAME)
get_filename_component(library ${HEADER} NAME_WE)
string(TOUPPER ${library} library)
set(made_from "Made by cmake/export_list.cmake from include/${header_name}.")
set(script "# ${made_from}\n")
set(entry_points "")
set(calls_provided "")
set(calls_declared "")
set(node "")
set(nodes "")
# Closes the node being written: the first takes every other symbol local, the later ones
# inherit the one before.
macro(close_node)
  if(NOT node STREQUAL "")
    if(node_exports STREQUAL "")
      message(FATAL_ERROR "${HEADER}: version node ${node} exports nothing")
    endif()
    string(APPEND script "${node} {\n  global:\n${node_exports}")
    list(LENGTH nodes count)
    if(count EQUAL 0)
      string(APPEND script "  local:\n    *;\n};\n")
    else()
      list(GET nodes -1 previous)
      string(APPEND script "} ${previous};\n")
    endif()
    list(APPEND nodes ${node})
    set(node "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^${MARKER}")
    close_node()
    set(kind declared)
  elseif(line MATCHES "^${NODE_LINE}([A-Z]+_[0-9]+(\\.[0-9]+)*)")
    if(kind STREQUAL "declared")
      message(FATAL_ERROR "${HEADER}: version node ${CMAKE_MATCH_2} below \"Declared but not provided\"")
    endif()
    close_node()
    set(node ${CMAKE_MATCH_2})
    set(node_exports "")
    string(APPEND entry_points "node ${node}\n")
  elseif(line MATCHES "^${API} ([^(]*[ *])([A-Za-z_][A-Za-z0-9_]*)\\(([^()]*)\\);")
    string(STRIP "${CMAKE_MATCH_1}" result)
    set(name ${CMAKE_MATCH_2})
    set(parameters "${CMAKE_MATCH_3}")
    # The mark of one declared but not provided (KVZ_NOT_PROVIDED) is no part of its type.
    string(REGEX REPLACE "^[A-Z]+_NOT_PROVIDED " "" result "${result}")
    # The arguments are the parameters' names: each parameter must have one.
    set(arguments "")
    if(NOT parameters STREQUAL "void")
      string(REPLACE "," ";" parameter_list "${parameters}")
      foreach(parameter IN LISTS parameter_list)
        if(NOT parameter MATCHES "[ *]([A-Za-z_][A-Za-z0-9_]*)[ ]*$")
          message(FATAL_ERROR "${HEADER}: a parameter of ${name} without a name: \"${parameter}\"")
        endif()
        list(APPEND arguments ${CMAKE_MATCH_1})
      endforeach()
      list(JOIN arguments ", " arguments)
    endif()
    if(kind STREQUAL "provided")
      if(node STREQUAL "")
        message(FATAL_ERROR "${HEADER}: ${name} is in no version node")
      endif()
      string(APPEND node_exports "    ${name};\n")
      string(APPEND calls_provided " \\\n    X(\"${node}\", ${result}, ${name}, (${parameters}), (${arguments}))")
    else()
      string(APPEND calls_declared " \\\n    X(\"\", ${result}, ${name}, (${parameters}), (${arguments}))")
    endif()
    string(APPEND entry_points "${kind} ${name}\n")
  else()
    message(FATAL_ERROR "${HEADER}: no entry point in \"${line}\" (one declaration a line, ending in \");\")")
  endif()
endforeach()
close_node()
if(nodes STREQUAL "")
  message(FATAL_ERROR "${HEADER}: no version node exports an entry point")
endif()

file(WRITE ${VERSION_SCRIPT} "${script}")
file(WRITE ${ENTRY_POINTS} "${entry_points}")
file(WRITE ${CALLS} "/* ${made_from} */\n#pragma once\n\n#include \"${header_name}\"\n\n"
  "/* Those exported, each X(node, result, name, parameters, arguments). */\n"
  "#define ${library}_PROVIDED(X)${calls_provided}\n\n"
  "/* Those declared but not provided, each X(\"\", result, name, parameters, arguments). */\n"
  "#define ${library}_DECLARED(X)${calls_declared}\n")
