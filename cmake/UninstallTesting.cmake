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

# uninstall_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ARGS ...] [RESOURCES])
# One console test program per call, run once by CTest through Wine.
# RESOURCES links the product's resource script so that texts load by number.
function(uninstall_add_test name)
  cmake_parse_arguments(T "RESOURCES" "TIMEOUT" "SOURCES;LIBS;LABELS;DEPENDS;ARGS" ${ARGN})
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
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "wine;${T_LABELS}")
endfunction()
