# Debian's hardening flags for an optimised build, as dpkg-buildflags gives them with every
# hardening feature on (stack protector, fortified functions, format checks, read-only
# relocations bound at start): the binaries of the Debian package are built as Debian builds
# its own. Its -O2 and -g are left out, since the build type sets the optimisation and the
# package strips the binaries. A debug build (fortification needs optimisation) and a sanitizer
# or fuzzing build keep their own flags.
option(QUILLORA_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUILLORA_HARDENING OR NOT DPKG_BUILDFLAGS OR QUILLORA_SANITIZE OR QUILLORA_FUZZ OR
   CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
endif()

# The flags of one kind as a list; the file prefix map is made relative to the sources.
function(quillora_buildflags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        set(flags "")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g[0-9]?)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

quillora_buildflags(CPPFLAGS hardening_cppflags)
quillora_buildflags(CXXFLAGS hardening_cxxflags)
quillora_buildflags(CFLAGS hardening_cflags)
quillora_buildflags(LDFLAGS hardening_ldflags)
add_compile_options(${hardening_cppflags} "$<$<COMPILE_LANGUAGE:CXX>:${hardening_cxxflags}>"
                    "$<$<COMPILE_LANGUAGE:C>:${hardening_cflags}>")
add_link_options(${hardening_ldflags})
message(STATUS "Hardening flags: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
