# qarvex_c_library(NAME HEADER file API macro VERSION x.y.z SOVERSION n DESCRIPTION text
#                  SOURCES ...): the shared library libNAME.so.SOVERSION that other programs
# build on, as a distribution ships it:
# - its exports are exactly the entry points of its header (include/HEADER) in their version
#   nodes (export_list.cmake), and nothing else leaves it; what else is made of the header's
#   declarations (the forwarders, the stand-ins, the calls fuzzer) links NAME_entry_points;
# - the runtime component (libname1) holds the shared object, the development component
#   (libname-dev) the header, the unversioned link, NAME.pc for pkg-config and the CMake
#   package NAME (target NAME::NAME).
include(CMakePackageConfigHelpers)
set(QARVEX_C_LIBRARY_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

# qarvex_header_version(HEADER PREFIX VARIABLE): sets VARIABLE to "major.minor.patch", from the
# header's PREFIX_VERSION_MAJOR, _MINOR and _PATCH macros, so that a version is written once and
# a program compiled against the header sees the same one; a change to them configures again.
function(qarvex_header_version header prefix variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} lines REGEX "^#define ${prefix}_VERSION_(MAJOR|MINOR|PATCH) ")
  set(parts)
  foreach(part MAJOR MINOR PATCH)
    if(NOT lines MATCHES "#define ${prefix}_VERSION_${part} ([0-9]+)")
      message(FATAL_ERROR "${header}: no line \"#define ${prefix}_VERSION_${part} <number>\"")
    endif()
    list(APPEND parts ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN parts . version)
  set(${variable} ${version} PARENT_SCOPE)
endfunction()

function(qarvex_c_library name)
  cmake_parse_arguments(ARG "" "HEADER;API;VERSION;SOVERSION;DESCRIPTION" "SOURCES" ${ARGN})
  string(TOLOWER ${name} lower)
  set(runtime_component lib${lower}${ARG_SOVERSION})
  set(dev_component lib${lower}-dev)
  set(header ${PROJECT_SOURCE_DIR}/include/${ARG_HEADER})

  set(exports ${CMAKE_CURRENT_BINARY_DIR}/exports.map)
  set(entry_points ${CMAKE_CURRENT_BINARY_DIR}/entry_points.txt)
  set(calls ${CMAKE_CURRENT_BINARY_DIR}/entry_points/${lower}_entry_points.h)
  set(${name}_ENTRY_POINTS ${entry_points} PARENT_SCOPE)
  add_custom_command(OUTPUT ${exports} ${entry_points} ${calls}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -DAPI=${ARG_API} -DVERSION_SCRIPT=${exports}
            -DENTRY_POINTS=${entry_points} -DCALLS=${calls} -P ${QARVEX_C_LIBRARY_TEMPLATES}/export_list.cmake
    DEPENDS ${header} ${QARVEX_C_LIBRARY_TEMPLATES}/export_list.cmake
    COMMENT "Taking the export list and the entry points of ${name} from include/${ARG_HEADER}")
  add_custom_target(${name}_made_from_header DEPENDS ${exports} ${entry_points} ${calls})
  # What is made of the header's declarations includes <lower>_entry_points.h through this.
  add_library(${name}_entry_points INTERFACE)
  target_include_directories(${name}_entry_points INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/entry_points)
  target_link_libraries(${name}_entry_points INTERFACE libs_headers)
  add_dependencies(${name}_entry_points ${name}_made_from_header)

  add_library(${name} SHARED ${ARG_SOURCES} ${exports})
  add_dependencies(${name} ${name}_made_from_header)
  target_compile_definitions(${name} PRIVATE ${name}_BUILD)
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:libs_headers>)
  set_target_properties(${name} PROPERTIES VERSION ${ARG_VERSION} SOVERSION ${ARG_SOVERSION})
  target_link_options(${name} PRIVATE LINKER:--no-undefined LINKER:--version-script=${exports})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})

  install(TARGETS ${name} EXPORT ${name}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime_component}
            NAMELINK_COMPONENT ${dev_component}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${dev_component})

  set(cmake_folder ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${cmake_folder} COMPONENT ${dev_component})
  set(LIBRARY_NAME ${name})
  configure_package_config_file(${QARVEX_C_LIBRARY_TEMPLATES}/library_config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake INSTALL_DESTINATION ${cmake_folder})
  # A program built against 1.x runs with any later 1.y: the interface only grows within a soname.
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    VERSION ${ARG_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    DESTINATION ${cmake_folder} COMPONENT ${dev_component})

  set(LIBRARY_VERSION ${ARG_VERSION})
  set(LIBRARY_DESCRIPTION ${ARG_DESCRIPTION})
  # Paths relative to the file itself, so that it holds wherever the prefix is installed or moved.
  file(RELATIVE_PATH LIBRARY_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" LIBRARY_PREFIX ${LIBRARY_PREFIX})
  file(RELATIVE_PATH LIBRARY_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
  file(RELATIVE_PATH LIBRARY_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  configure_file(${QARVEX_C_LIBRARY_TEMPLATES}/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${lower}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${lower}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT ${dev_component})
endfunction()
