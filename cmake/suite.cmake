# Helpers shared by every folder of the suite.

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
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES TIMEOUT 300)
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
