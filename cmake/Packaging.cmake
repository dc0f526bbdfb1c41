# Man pages, the test-LAN launcher and the Debian package (cpack -G DEB).

# Man pages, compressed as Debian installs them.
find_program(IPB_GZIP gzip)
set(ipb_man_pages)
foreach(page ipbuffer-cli.1 ipbuffer-sim.1)
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
    if(IPB_GZIP)
        set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${IPB_GZIP} -9nc ${source} > ${out}
            DEPENDS ${source} VERBATIM)
        list(APPEND ipb_man_pages ${out})
    else()
        list(APPEND ipb_man_pages ${source})
    endif()
endforeach()
add_custom_target(ipbuffer_man_pages ALL DEPENDS ${ipb_man_pages})
install(FILES ${ipb_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The simulator runs only inside a test LAN: its launcher goes along.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/testlan/run DESTINATION ${IPB_INSTALL_PROGRAM_DIR}
        RENAME ipbuffer-testlan)
ipb_install_bin_link(ipbuffer-testlan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ipbuffer-wizard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Sarvik")
set(CPACK_PACKAGE_CONTACT "Sarvik IP Buffer wizard developers <ipbuffer-wizard@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration wizard for the Sarvik IP Buffer")
set(CPACK_PACKAGE_DESCRIPTION
    "Finds Sarvik IP Buffer devices on the LAN, gives them an address, downloads\n"
    "their configuration over HTTP, leads the user through identity, network,\n"
    "serial line and alarm mail settings and uploads the result. Also contains\n"
    "ipbuffer-cli, the same core for scripts, and ipbuffer-sim, simulated devices\n"
    "for a private test network.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt, the C++ runtime), as dpkg-shlibdeps
# finds them, and libcurl, which they load by name at their first HTTP request.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "iproute2, util-linux")
include(CPack)
