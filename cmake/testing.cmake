# quillora_test(NAME SOURCES a.cpp b.cpp LIBS lib... [ENV VAR=value...] [LABELS label...])
# One GoogleTest executable per module, registered with CTest as one test.
# In-process tests get SDL's offscreen video and dummy audio drivers so they run without a
# display or a sound card; tests labelled x11 need DISPLAY (test.sh starts Xvfb).
function(quillora_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set(env SDL_AUDIODRIVER=dummy
            QUILLORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}
            QUILLORA_BINARY_DIR=${CMAKE_BINARY_DIR}
            QUILLORA_DIST_DIR=${QUILLORA_DIST_DIR}
            QUILLORA_TOOLS_DIR=${QUILLORA_TOOLS_DIR})
    if(NOT "x11" IN_LIST T_LABELS)
        list(APPEND env SDL_VIDEODRIVER=offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${T_ENV}")
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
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
