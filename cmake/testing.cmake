# quillora_test(NAME SOURCES a.cpp b.cpp LIBS lib... [ENV VAR=value...] [LABELS label...]
#               [SHARDS n] [COST seconds])
# quillora_test(NAME RUNS EXECUTABLE [ENV ...] [LABELS ...] [SHARDS n] [COST seconds])
# One GoogleTest executable per module (or, with RUNS, another test's executable run again in
# another environment), registered with CTest as one test, or with SHARDS as n
# tests (NAME_1of2, ...), each running its share of the cases (GoogleTest's sharding), so that
# a long module runs on both cores. COST, the seconds a test (or shard) takes, lets CTest start
# the longest first until it has timings of its own.
# In-process tests get SDL's offscreen video and dummy audio drivers so they run without a
# display or a sound card; tests labelled x11 run with DISPLAY on an Xvfb of their own, so that
# several can run at once.
# Test code compiles unoptimised with GoogleTest and the common standard headers precompiled
# once for all tests: the code under test keeps the build's own optimisation, and the test
# code, mostly assertions, compiles in well under half the time.
function(quillora_test name)
    cmake_parse_arguments(T "" "SHARDS;COST;RUNS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    set(executable ${name})
    if(T_RUNS)
        set(executable ${T_RUNS})
    else()
        quillora_test_compile_setup()
        add_executable(${name} ${T_SOURCES})
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
        quillora_test_compile_options(${name})
        target_precompile_headers(${name} REUSE_FROM quillora_test_headers)
    endif()
    set(command $<TARGET_FILE:${executable}>)
    if("x11" IN_LIST T_LABELS)
        set(command bash ${CMAKE_SOURCE_DIR}/tests/with_private_x.sh $<TARGET_FILE:${executable}>)
    endif()
    set(env SDL_AUDIODRIVER=dummy
            QUILLORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}
            QUILLORA_BINARY_DIR=${CMAKE_BINARY_DIR}
            QUILLORA_DIST_DIR=${QUILLORA_DIST_DIR}
            QUILLORA_TOOLS_DIR=${QUILLORA_TOOLS_DIR})
    if(NOT "x11" IN_LIST T_LABELS)
        list(APPEND env SDL_VIDEODRIVER=offscreen)
    endif()
    set(tests ${name})
    if(T_SHARDS)
        set(tests "")
        foreach(shard RANGE 1 ${T_SHARDS})
            list(APPEND tests ${name}_${shard}of${T_SHARDS})
        endforeach()
    endif()
    set(shard 0)
    foreach(test ${tests})
        add_test(NAME ${test} COMMAND ${command})
        set(test_env ${env} ${T_ENV})
        if(T_SHARDS)
            list(APPEND test_env GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${shard})
            math(EXPR shard "${shard} + 1")
        endif()
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${test_env}")
        if(T_LABELS)
            set_tests_properties(${test} PROPERTIES LABELS "${T_LABELS}")
        endif()
        if(T_COST)
            set_tests_properties(${test} PROPERTIES COST ${T_COST})
        endif()
    endforeach()
endfunction()

# The compile options every test executable shares with the precompiled headers: the headers
# are used only where the definitions match, and SDL's users define _REENTRANT. The test code
# is not optimised: it is checked the same (under the sanitizers more closely, if anything)
# and compiles in about 40 % less time, while the code under test keeps the build's
# optimisation. Test code is never shipped, so it goes without the fortified functions, which
# need optimisation.
function(quillora_test_compile_options target)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_compile_options(${target} PRIVATE -O0 -U_FORTIFY_SOURCE)
endfunction()

# quillora_test_library(NAME SOURCES a.cpp... LIBS lib...): code shared by several test
# executables (a fixture), compiled once as they are.
function(quillora_test_library name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    quillora_test_compile_setup()
    add_library(${name} STATIC ${T_SOURCES})
    target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest)
    quillora_test_compile_options(${name})
    target_precompile_headers(${name} REUSE_FROM quillora_test_headers)
endfunction()

# Makes, once, the target whose precompiled headers every test executable reuses.
function(quillora_test_compile_setup)
    if(TARGET quillora_test_headers)
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/quillora_test_headers.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled headers of the tests.\n")
    add_library(quillora_test_headers STATIC ${source})
    target_link_libraries(quillora_test_headers PRIVATE GTest::gtest)
    quillora_test_compile_options(quillora_test_headers)
    target_precompile_headers(quillora_test_headers PRIVATE
        <gtest/gtest.h> <cstdint> <cstdlib> <filesystem> <fstream> <functional> <memory>
        <sstream> <string> <vector>)
endfunction()

# Adds every immediate sub-folder of the current folder that holds a CMakeLists.txt, in name
# order, so each area of the project owns its own folder without touching a shared list.
function(quillora_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(dir ${child} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()
