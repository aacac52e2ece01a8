# Makes the library's export list from libs/kvzdll.h, so that the header is its only source:
#   cmake -DHEADER=libs/kvzdll.h -DVERSION_SCRIPT=exports.map -DENTRY_POINTS=entry_points.txt -P export_list.cmake
# Every line that starts with KVZ_API declares one entry point. Those above the line that starts
# with MARKER are exported (VERSION_SCRIPT, for the linker); those below it are declared but not
# provided. ENTRY_POINTS lists both for the tests, one "provided NAME" or "declared NAME" a line.
set(MARKER "// Declared but not provided")

file(STRINGS ${HEADER} lines REGEX "^(KVZ_API |${MARKER})")
set(kind provided)
set(exports "")
set(entry_points "")
set(marker_seen FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^${MARKER}")
    set(kind declared)
    set(marker_seen TRUE)
  elseif(line MATCHES "^KVZ_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(")
    if(kind STREQUAL "provided")
      string(APPEND exports "    ${CMAKE_MATCH_1};\n")
    endif()
    string(APPEND entry_points "${kind} ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${HEADER}: no entry point name in \"${line}\"")
  endif()
endforeach()
if(NOT marker_seen OR exports STREQUAL "")
  message(FATAL_ERROR "${HEADER}: no exported declarations before a line \"${MARKER}\"")
endif()

set(script "# Made by kvzdll/export_list.cmake from libs/kvzdll.h.\n{\n  global:\n${exports}  local:\n    *;\n};\n")
file(WRITE ${VERSION_SCRIPT} "${script}")
file(WRITE ${ENTRY_POINTS} "${entry_points}")
