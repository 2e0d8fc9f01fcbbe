# Test support: GoogleTest built with the cross toolchain, tests run by CTest
# under Wine with a prefix that lives inside the build tree.

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Wine for the architecture of this build (tools/common.sh knows where
# each one's loader and server are).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(UNINSTALL_ARCH i686)
else()
  set(UNINSTALL_ARCH x86_64)
endif()
set(UNINSTALL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

configure_file(${CMAKE_SOURCE_DIR}/tools/wine-exec.sh.in ${CMAKE_BINARY_DIR}/wine-exec.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-exec.sh)

# uninstall_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ARGS ...] [RESOURCES] [SHARDS n])
# One console test program per call, run by CTest through Wine: once, or,
# with SHARDS, as n tests <name>_1 ... <name>_n that each run every n-th
# case (GoogleTest's sharding), so that a long program runs side by side
# with itself. RESOURCES links the product's resource script so that texts
# load by number.
function(uninstall_add_test name)
  uninstall_tests_take_lanes()
  cmake_parse_arguments(T "RESOURCES" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;DEPENDS;ARGS" ${ARGN})
  set(sources ${T_SOURCES})
  if(T_RESOURCES)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/res/UnInstall.rc)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main ${UNINSTALL_SYSTEM_LIBS})
  target_link_options(${name} PRIVATE ${UNINSTALL_STATIC_LINK})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_SHARDS)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "wine;${T_LABELS}")
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${name}_${number} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name}_${number} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "wine;${T_LABELS}"
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}"
                         # A program long enough to be split: its parts start first.
                         COST 40)
  endforeach()
endfunction()

# Every test of a folder that runs under Wine (label "wine") holds one lane
# while it runs: a prefix and an X server of its own, which tools/test.sh
# sets up one per job (tools/wine-exec.sh.in), so that tests side by side
# share nothing. Called in a folder of tests, it gives them their lanes once
# the folder's last test is added, however it was added.
function(uninstall_tests_take_lanes)
  get_property(deferred DIRECTORY PROPERTY UNINSTALL_LANES_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY UNINSTALL_LANES_DEFERRED TRUE)
    cmake_language(DEFER CALL uninstall_give_lanes)
  endif()
endfunction()
function(uninstall_give_lanes)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} LABELS labels)
    if(labels AND "wine" IN_LIST labels)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "lanes:1")
    endif()
  endforeach()
endfunction()
