# Helpers shared by every folder of the suite.

set(GS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# gs_program(<name> SOURCES <files...> [LIBS <libs...>] [MAIN <file>] [E2E <folder>])
#   Builds <name>_run (a static library holding the program's run function) from SOURCES,
#   and the executable <name> from MAIN (default main.cpp in the current folder). The
#   executable is installed into bin/. End-to-end cases under E2E (default tests/e2e), one
#   sub-folder per case, are registered with CTest.
function(gs_program name)
  cmake_parse_arguments(P "" "MAIN;E2E" "SOURCES;LIBS" ${ARGN})
  if(NOT P_MAIN)
    set(P_MAIN main.cpp)
  endif()
  if(NOT P_E2E)
    set(P_E2E ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e)
  endif()
  add_library(${name}_run STATIC ${P_SOURCES})
  target_link_libraries(${name}_run PUBLIC gs_common ${P_LIBS})
  add_executable(${name} ${P_MAIN})
  target_link_libraries(${name} PRIVATE ${name}_run)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  if(GS_BUILD_TESTS)
    gs_e2e_cases(${name} ${P_E2E})
  endif()
endfunction()

# gs_unit_test(<name> SOURCES <files...> [LIBS <libs...>])
function(gs_unit_test name)
  if(NOT GS_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} GTest::gtest GTest::gtest_main)
  # GoogleTest's header, parsed once for a target of several files rather than once a file: it
  # takes most of a small test file's compile time, and the test command builds every test four
  # ways.
  list(LENGTH P_SOURCES files)
  if(files GREATER 2)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()

# gs_find_tool(<tool> <variable>)
#   Sets <variable> to the full path of a tool from outside the suite, or to "" when the machine
#   has none: C (the build's C compiler, enabled at the top level where the machine has one) or a
#   program looked up on the PATH once per build folder (python3, bash, gfortran, ...).
function(gs_find_tool tool variable)
  if(tool STREQUAL "C")
    if(CMAKE_C_COMPILER_LOADED)
      set(${variable} "${CMAKE_C_COMPILER}" PARENT_SCOPE)
    else()
      set(${variable} "" PARENT_SCOPE)
    endif()
    return()
  endif()
  string(MAKE_C_IDENTIFIER "GS_TOOL_${tool}" cached)
  find_program(${cached} NAMES ${tool})
  if(${cached})
    set(${variable} "${${cached}}" PARENT_SCOPE)
  else()
    set(${variable} "" PARENT_SCOPE)
  endif()
endfunction()

# gs_check(<name> NEEDS <tool>... COMMAND <command> [<arg>...] [TIMEOUT <seconds>])
#   Registers the test <name>: a check that runs a tool from outside the suite (an independent
#   model in Python, a shell script, the Fortran compiler that is the oracle of the formatter, a
#   model written in C; see gs_find_tool). In COMMAND, a word that is the name of a tool of NEEDS
#   stands for that tool's full path. Where a tool is missing, the check is registered all the
#   same, as a test that fails with a message naming the missing tool: a check never passes or
#   is skipped without having run. Checks carry the label "check" (ctest -L check).
function(gs_check name)
  if(NOT GS_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(P "" "TIMEOUT" "NEEDS;COMMAND" ${ARGN})
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 300)
  endif()
  set(command ${P_COMMAND})
  set(missing "")
  foreach(tool ${P_NEEDS})
    gs_find_tool(${tool} path)
    if(path)
      list(TRANSFORM command REPLACE "^${tool}$" "${path}")
    elseif(tool STREQUAL "C")
      list(APPEND missing "a C compiler")
    else()
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    message(WARNING "${name}: ${names} not found on this machine; the check is registered to fail")
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DCHECK=${name} "-DMISSING=${names}" -P ${GS_CMAKE_DIR}/missing_tool.cmake)
  else()
    add_test(NAME ${name} COMMAND ${command})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${P_TIMEOUT} LABELS check)
endfunction()

# gs_e2e_cases(<program> <folder> [<bin-folder>])
#   Every sub-folder of <folder> is one end-to-end case, run by e2e_runner (see
#   common/testing/e2e_runner.cpp for the layout of a case folder). Programs are taken from
#   <bin-folder>, by default the build's bin/.
function(gs_e2e_cases program folder)
  set(bin ${CMAKE_BINARY_DIR}/bin)
  if(ARGC GREATER 2)
    set(bin ${ARGV2})
  endif()
  file(GLOB cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  foreach(case ${cases})
    if(IS_DIRECTORY ${case})
      get_filename_component(case_name ${case} NAME)
      add_test(NAME e2e.${program}.${case_name}
               COMMAND e2e_runner ${bin} ${program} ${case})
      set_tests_properties(e2e.${program}.${case_name} PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# Adds every sub-folder of the current folder that holds a CMakeLists.txt, so that a new
# program folder needs no edit of its parent.
function(gs_add_program_folders)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
