include(GoogleTest)

# qb_add_gtest(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
# One GoogleTest executable; every test case gets a CTest timeout, runs offscreen and with HOME and
# QUILLBOX_HOME pointing into the build tree, so nothing touches the real home directory even when a
# test forgets its own temporary prefix.
function(qb_add_gtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    qb_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qb_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    file(MAKE_DIRECTORY ${home})
    # The environment is set by running each test (and the discovery) through "cmake -E env": a list
    # given as the ENVIRONMENT property does not survive gtest_discover_tests, which splits it.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_COMMAND};-E;env;HOME=${home};QUILLBOX_HOME=${home}/prefix;XDG_DATA_HOME=${home}/data;QT_QPA_PLATFORM=offscreen;QB_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
