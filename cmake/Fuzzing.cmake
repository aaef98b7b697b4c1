# Coverage-guided fuzzing with clang's libFuzzer.
#
# qb_add_fuzzer(<name> SOURCES ... [LIBS ...])
#   One libFuzzer executable in bin/: the sources define
#       extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#   and are built with -fsanitize=fuzzer,address,undefined (undefined behaviour aborts, so the fuzzer sees
#   it as a crash). The function does nothing when the compiler is not clang, so a fuzzer can sit beside
#   the tests of its folder in every build. Seeds for the fuzzer go in a folder "corpus/<name>" beside its
#   sources (optional); the smoke run and a long run read them.
#
# QB_FUZZ=ON (clang only) turns a build tree into a fuzz tree: every library is compiled with the
# fuzzer's coverage instrumentation and ASan+UBSan (-fsanitize=fuzzer-no-link,address,undefined), so the
# fuzzer is guided by the code under test and not only by its own harness; the fuzzers join the default
# target, and the target `qb_fuzzers` builds all of them and nothing else. Without QB_FUZZ a clang tree
# still defines the fuzzers but builds them only when asked for by name.
#
# The file bin/fuzzers.txt lists every fuzzer of the tree, one line each: the executable, a tab, its
# seed folder (may not exist). scripts/test.sh builds `qb_fuzzers` in a small clang tree and runs each
# fuzzer of that list for a few seconds. A long run of one fuzzer, for example 20 minutes:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
#         -DQB_FUZZ=ON -DQB_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build-fuzz --target qb_fuzzers
#   mkdir -p /tmp/corpus && build-fuzz/bin/<name> -max_total_time=1200 /tmp/corpus tests/<folder>/corpus/<name>
#
# (the first folder given collects the inputs the run finds; a crash is written as crash-<hash> in the
# current directory and replayed with build-fuzz/bin/<name> crash-<hash>).

option(QB_FUZZ "Build a fuzz tree: libFuzzer targets, libraries instrumented for coverage (clang only)" OFF)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(QB_FUZZ_SUPPORTED ON)
else()
    set(QB_FUZZ_SUPPORTED OFF)
    if(QB_FUZZ)
        message(WARNING "QB_FUZZ needs clang; no fuzzer is built with ${CMAKE_CXX_COMPILER_ID}")
    endif()
endif()

set(QB_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

if(QB_FUZZ AND QB_FUZZ_SUPPORTED)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(qb_fuzzers)
endif()

function(qb_add_fuzzer name)
    if(NOT QB_FUZZ_SUPPORTED)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "qb_add_fuzzer(${name}): no SOURCES")
    endif()
    if(QB_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        add_dependencies(qb_fuzzers ${name})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    qb_warnings(${name})
    target_compile_options(${name} PRIVATE ${QB_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${QB_FUZZ_FLAGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY QB_FUZZER_LINES
                 "$<TARGET_FILE:${name}>\t${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
endfunction()

# Written once every folder has been read.
function(qb_write_fuzzer_list)
    get_property(lines GLOBAL PROPERTY QB_FUZZER_LINES)
    list(JOIN lines "\n" content)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bin/fuzzers.txt CONTENT "${content}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qb_write_fuzzer_list)
