# Makes a library's export list from its header, so that the header is its only source:
#   cmake -DHEADER=include/kvzdll.h -DAPI=KVZ_API -DVERSION_SCRIPT=exports.map
#         -DENTRY_POINTS=entry_points.txt -P export_list.cmake
# Every line that starts with API declares one entry point, which belongs to the version node of
# the last line "/* Version node NAME" above it. Those above a line that starts with MARKER are
# exported (VERSION_SCRIPT, for the linker: one node each, each later node inheriting the one
# before); those below it are declared but not provided. ENTRY_POINTS lists both for the tests,
# one "provided NAME" or "declared NAME" a line, and the version nodes, one "node NAME" a line.
set(MARKER "/\\* Declared but not provided")
set(NODE_LINE "/\\* Version node ")

file(STRINGS ${HEADER} lines REGEX "^(${API} |${MARKER}|${NODE_LINE})")
set(kind provided)
get_filename_component(header_name ${HEADER} NAME)
set(script "# Made by cmake/export_list.cmake from include/${header_name}.\n")
set(entry_points "")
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
      message(FATAL_ERROR "${HEADER}: version node ${CMAKE_MATCH_1} below \"${MARKER}\"")
    endif()
    close_node()
    set(node ${CMAKE_MATCH_1})
    set(node_exports "")
    string(APPEND entry_points "node ${node}\n")
  elseif(line MATCHES "^${API} [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(")
    if(kind STREQUAL "provided")
      if(node STREQUAL "")
        message(FATAL_ERROR "${HEADER}: ${CMAKE_MATCH_1} is in no version node")
      endif()
      string(APPEND node_exports "    ${CMAKE_MATCH_1};\n")
    endif()
    string(APPEND entry_points "${kind} ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${HEADER}: no entry point name in \"${line}\"")
  endif()
endforeach()
close_node()
if(nodes STREQUAL "")
  message(FATAL_ERROR "${HEADER}: no version node exports an entry point")
endif()

file(WRITE ${VERSION_SCRIPT} "${script}")
file(WRITE ${ENTRY_POINTS} "${entry_points}")
