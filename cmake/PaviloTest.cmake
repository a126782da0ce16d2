# pavilo_add_test(<name> SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest program and registers its tests with CTest. Every test runs in
# a folder of its own with its own XDG data and configuration homes, so no test touches
# the user's real folders or another test's files. Screens run offscreen.
function(pavilo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pavilo_test_support GTest::gtest GTest::gmock)
    set(sandbox "${CMAKE_BINARY_DIR}/test-sandbox/${name}")
    file(MAKE_DIRECTORY "${sandbox}/work" "${sandbox}/data" "${sandbox}/config")
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${sandbox}/work"
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "XDG_DATA_HOME=${sandbox}/data;XDG_CONFIG_HOME=${sandbox}/config;QT_QPA_PLATFORM=offscreen;PAVILO_TEST_SANDBOX=${sandbox};LC_ALL=C.UTF-8")
endfunction()
include(GoogleTest)
