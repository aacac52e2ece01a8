# Every test's name starts with the folder that registers it, tests/<folder>/ or a top folder
# such as fuzz/, so that `ctest -R '^window\.'` selects that folder's tests and no other's. Tests
# are registered through these two functions alone, which add it.

# The prefix for tests registered from the current folder: "window." for tests/window/...
function(qarvex_test_prefix out)
  file(RELATIVE_PATH below_tests ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(below_tests MATCHES "^\\.\\.")
    file(RELATIVE_PATH below_tests ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REGEX REPLACE "/.*" "" folder "${below_tests}")
  set(${out} "${folder}." PARENT_SCOPE)
endfunction()

# qarvex_add_test(name COMMAND ... [other add_test arguments]): add_test under the folder's prefix.
# Each argument is passed on as it was given, a ';' in it included (ARGN would split it).
function(qarvex_add_test name)
  qarvex_test_prefix(prefix)
  set(arguments "")
  if(ARGC GREATER 1)
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last})
      string(APPEND arguments " [==[${ARGV${i}}]==]")
    endforeach()
  endif()
  cmake_language(EVAL CODE "add_test(NAME [==[${prefix}${name}]==]${arguments})")
endfunction()

# qarvex_discover_tests(target [gtest_discover_tests arguments]): each GoogleTest case of target.
function(qarvex_discover_tests target)
  qarvex_test_prefix(prefix)
  gtest_discover_tests(${target} TEST_PREFIX ${prefix} ${ARGN})
endfunction()
