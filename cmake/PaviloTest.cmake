# pavilo_add_test(<name> SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest program and registers its tests with CTest. The program's own main
# (tests/support/TestMain.cpp) gives every test process a folder of its own with its own XDG
# homes, runs screens offscreen and reads numbers in the C locale, so no test touches the
# user's real folders or another test's files, also when a test program is run by hand.
function(pavilo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pavilo_test_support GTest::gtest GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
include(GoogleTest)
