# find_package(GTest) for the MinGW cross build: compiles GoogleTest from the
# sources that Debian's googletest package installs, once per build tree, and
# offers the same targets as the installed package (GTest::gtest, GTest::gtest_main,
# GTest::gmock, GTest::gmock_main).
set(MASCOT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${MASCOT_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    set(GTest_NOT_FOUND_MESSAGE "No GoogleTest sources in ${MASCOT_GOOGLETEST_SOURCE} (install the googletest package)")
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${MASCOT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
set(GTest_VERSION 1.12.1)
