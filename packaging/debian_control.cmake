# CPack runs this on the staged files before it makes the packages. For each package:
# - its binaries lose the compiler's notes, as Debian's own packages strip them;
# - Depends is CPACK_DEBIAN_<PACKAGE>_FIXED_DEPENDS and what dpkg-shlibdeps finds that its
#   binaries link. CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS finds the same, but then adds an
#   ldconfig call to the maintainer scripts, where Debian wants the ldconfig trigger;
# - a library's symbols file (packaging/<package>.symbols) must list exactly what the library
#   exports, in its version nodes: dpkg-gensymbols fails the build on any difference.
foreach(package IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${package} upper)
  set(staged_folder ${CPACK_TEMPORARY_DIRECTORY}/${package})
  file(GLOB_RECURSE staged LIST_DIRECTORIES false ${staged_folder}/*)
  set(elf_files)
  foreach(file IN LISTS staged)
    if(NOT IS_SYMLINK ${file})
      file(READ ${file} magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        list(APPEND elf_files ${file})
      endif()
    endif()
  endforeach()

  set(depends ${CPACK_DEBIAN_${upper}_FIXED_DEPENDS})
  if(elf_files)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${elf_files}
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip failed on ${elf_files}")
    endif()
    # dpkg-shlibdeps insists on a debian/control in its current directory; it needs nothing from it.
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps/${package})
    file(WRITE ${work}/debian/control "")
    execute_process(COMMAND dpkg-shlibdeps -O ${elf_files}
      WORKING_DIRECTORY ${work} OUTPUT_VARIABLE substvars ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
      message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${elf_files}: ${warnings}")
    endif()
    list(APPEND depends ${CMAKE_MATCH_1})
  endif()
  list(JOIN depends ", " depends)
  set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${depends}")

  set(symbols ${CPACK_DEBIAN_SYMBOLS_FOLDER}/${package}.symbols)
  if(EXISTS ${symbols})
    execute_process(COMMAND dpkg-gensymbols -c4 -p${package} -v${CPACK_PACKAGE_VERSION} -P${staged_folder}
                            -I${symbols} -O${CPACK_TOPLEVEL_DIRECTORY}/${package}.symbols
      WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} OUTPUT_VARIABLE difference ERROR_VARIABLE difference
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "packaging/${package}.symbols does not list what the library exports:\n${difference}")
    endif()
  endif()
endforeach()
