# CPack runs this on the staged files before it makes the package: Depends is what dpkg-shlibdeps
# finds that the program and its libraries link. CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS finds
# the same, but then adds an ldconfig call for any library under /usr/lib, however private.
file(GLOB_RECURSE staged LIST_DIRECTORIES false ${CPACK_TEMPORARY_DIRECTORY}/*)
set(elf_files)
foreach(file IN LISTS staged)
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files ${file})
  endif()
endforeach()

# dpkg-shlibdeps insists on a debian/control in its current directory; it needs nothing from it.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(WRITE ${work}/debian/control "")
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files}
  WORKING_DIRECTORY ${work} OUTPUT_VARIABLE substvars ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${elf_files}: ${warnings}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
