# Every program is built with the hardening of Debian's package builds: the
# flags that dpkg-buildflags adds for hardening=+all (fortify, stack
# protector, format checks, relro, bind now), taken as the difference to
# hardening=-all so that the build keeps its own optimisation and debug flags.
# Not in the sanitizer builds, whose runtimes replace what fortify checks.
option(IPB_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)

function(ipb_hardening_flags kind out)
    set(flags)
    foreach(setting +all -all)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${setting}
                    DEB_BUILD_OPTIONS= ${IPB_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(list_${setting} UNIX_COMMAND "${text}")
    endforeach()
    foreach(flag ${list_+all})
        if(NOT flag IN_LIST list_-all)
            list(APPEND flags ${flag})
        endif()
    endforeach()
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(IPB_HARDENING AND NOT (IPB_SANITIZE OR IPB_TSAN OR IPB_FUZZ) AND NOT CMAKE_CROSSCOMPILING)
    find_program(IPB_DPKG_BUILDFLAGS dpkg-buildflags)
    if(IPB_DPKG_BUILDFLAGS)
        ipb_hardening_flags(CPPFLAGS ipb_cppflags)
        ipb_hardening_flags(CXXFLAGS ipb_cxxflags)
        ipb_hardening_flags(LDFLAGS ipb_ldflags)
        # Fortify needs the optimiser; a Debug build would only warn.
        foreach(flag ${ipb_cppflags})
            if(flag MATCHES "^-D_FORTIFY_SOURCE")
                add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
            else()
                add_compile_options(${flag})
            endif()
        endforeach()
        add_compile_options(${ipb_cxxflags})
        add_link_options(${ipb_ldflags})
        message(STATUS "Hardening: ${ipb_cppflags} ${ipb_cxxflags} ${ipb_ldflags}")
    else()
        message(STATUS "Hardening: dpkg-buildflags not found, built without")
    endif()
endif()
