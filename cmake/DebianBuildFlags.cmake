# Debian's build flags, with every hardening feature on, for every target of the project: the program, its
# libraries, the tests and the benchmarks. They come from dpkg-buildflags (dpkg-dev) when it is there: the stack
# protector, _FORTIFY_SOURCE, format-string warnings as errors, a read-only relocation table bound at start-up
# (-z relro -z now), and whatever else the installed dpkg adds. Only -g and -O are left to the build type.
#
# _FORTIFY_SOURCE works only on optimised code (glibc warns otherwise, and warnings are errors in the test build),
# so a Debug build goes without it.
option(ORVANEL_HARDENING "Build with Debian's hardening flags (from dpkg-buildflags)" ON)
if(NOT ORVANEL_HARDENING)
    return()
endif()

# Without dpkg-buildflags: the flags it gives on Debian 12.
set(orvanel_CPPFLAGS -D_FORTIFY_SOURCE=2)
set(orvanel_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
set(orvanel_LDFLAGS -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Run in the source folder: the reproducible-build path map it gives then maps the checkout to ".".
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags
            OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${status}")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-g|^-O")
        set(orvanel_${kind} ${flags})
    endforeach()
else()
    message(STATUS "dpkg-buildflags not found (it is in dpkg-dev): using Debian 12's hardening flags")
endif()

foreach(flag IN LISTS orvanel_CPPFLAGS)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(${orvanel_CXXFLAGS})
add_link_options(${orvanel_LDFLAGS})
list(JOIN orvanel_CPPFLAGS " " cppflags)
list(JOIN orvanel_CXXFLAGS " " cxxflags)
list(JOIN orvanel_LDFLAGS " " ldflags)
message(STATUS "Hardening: ${cppflags} ${cxxflags} ${ldflags}")
