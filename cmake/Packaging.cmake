# Man pages, documents and the Debian packages (cpack -G DEB), one per
# install component:
#   cli     ipbuffer-cli: the console program, the settings every program
#           reads and the site's override files in /etc/ipbuffer (conffiles)
#   wizard  ipbuffer-wizard: the desktop program and its component library
#   sim     ipbuffer-sim: the simulator and the test-LAN launcher
# The wizard and the simulator depend on ipbuffer-cli for the settings.

set(IPB_PACKAGE_MAINTAINER "Sarvik IP Buffer wizard developers <ipbuffer-wizard@sarvik.com>"
    CACHE STRING "Maintainer of the Debian packages: name <address>")
# The packaging's own revision of the upstream version.
set(IPB_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the packages")
set(IPB_DEBIAN_VERSION ${PROJECT_VERSION}-${IPB_DEBIAN_REVISION})

set(ipb_components cli sim)
if(TARGET ipbuffer-wizard)
    list(APPEND ipb_components wizard)
endif()

find_program(IPB_GZIP gzip REQUIRED)
# A file compressed as Debian ships documents (gzip -9n: no name, no time).
function(ipb_gzip source out)
    add_custom_command(OUTPUT ${out}
        COMMAND ${IPB_GZIP} -9nc ${source} > ${out}
        DEPENDS ${source} VERBATIM)
endfunction()

set(ipb_doc_outputs)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/debian)

# A man page for every program in bin.
set(ipb_man_cli ipbuffer-cli.1)
set(ipb_man_wizard ipbuffer-wizard.1)
set(ipb_man_sim ipbuffer-sim.1 ipbuffer-testlan.1)
foreach(component ${ipb_components})
    foreach(page ${ipb_man_${component}})
        set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
        ipb_gzip(${CMAKE_SOURCE_DIR}/docs/man/${page} ${out})
        list(APPEND ipb_doc_outputs ${out})
        install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    endforeach()
endforeach()

# The copyright and the changelog of every package.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright
               ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog
               ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
ipb_gzip(${CMAKE_BINARY_DIR}/debian/changelog.Debian ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
list(APPEND ipb_doc_outputs ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
foreach(component ${ipb_components})
    install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ipbuffer-${component} COMPONENT ${component})
endforeach()
add_custom_target(ipbuffer_documents ALL DEPENDS ${ipb_doc_outputs})

# The simulator runs only inside a test LAN: its launcher goes along. The
# build's bin gets it under the same name, so that the name the programs give
# for it is right in a build tree too.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/testlan/run DESTINATION ${IPB_INSTALL_PROGRAM_DIR}
        RENAME ipbuffer-testlan COMPONENT sim)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME sim)
ipb_install_bin_link(ipbuffer-testlan)
unset(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME)
file(MAKE_DIRECTORY ${IPB_BIN_DIR})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tools/testlan/run ${IPB_BIN_DIR}/ipbuffer-testlan SYMBOLIC)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ipbuffer-wizard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Sarvik")
set(CPACK_PACKAGE_CONTACT "${IPB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ipb_components})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${IPB_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE ipbuffer-wizard)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ipbuffer-cli)
set(CPACK_DEBIAN_WIZARD_PACKAGE_NAME ipbuffer-wizard)
set(CPACK_DEBIAN_SIM_PACKAGE_NAME ipbuffer-sim)
set(CPACK_COMPONENT_WIZARD_DEPENDS cli)
set(CPACK_COMPONENT_SIM_DEPENDS cli)
set(CPACK_DEBIAN_WIZARD_PACKAGE_SECTION utils)
# Until 1.0 one package, ipbuffer-wizard, held every program: the console and
# the simulator packages take their files over from it.
foreach(component CLI SIM)
    set(CPACK_DEBIAN_${component}_PACKAGE_REPLACES "ipbuffer-wizard (<< 1.0-1)")
    set(CPACK_DEBIAN_${component}_PACKAGE_BREAKS "ipbuffer-wizard (<< 1.0-1)")
endforeach()

# Descriptions: the summary line, then the text (no blank lines).
set(CPACK_DEBIAN_CLI_DESCRIPTION
"console tools to find and configure Sarvik IP Buffer devices
The Sarvik IP Buffer is a small network device wired by a serial line to a
telephone exchange: it stores what the exchange prints, serves it over TCP
and mails alarms. ipbuffer-cli is the core of its configuration wizard for
scripts and technicians: it finds the devices on the LAN, gives one an
address by its MAC address, tests that it answers, downloads and uploads its
configuration over HTTP and edits such a file in place.
This package also holds the settings that every program of the wizard reads,
and the site's overrides of the language and the settings in /etc/ipbuffer.")
set(CPACK_DEBIAN_WIZARD_DESCRIPTION
"configuration wizard for the Sarvik IP Buffer
The Sarvik IP Buffer is a small network device wired by a serial line to a
telephone exchange: it stores what the exchange prints, serves it over TCP
and mails alarms. This desktop wizard finds the devices on the LAN, gives one
an address, downloads its configuration, leads the user through identity,
network, serial line and alarm mail settings, proposing values from the PC's
own settings and mail accounts, and uploads the result.")
set(CPACK_DEBIAN_SIM_DESCRIPTION
"simulated Sarvik IP Buffer devices for a private test network
ipbuffer-sim plays any number of Sarvik IP Buffer devices: discovery and
address assignment over UDP, the configuration over HTTP with Basic or Digest
authentication, the restart after an upload, and faults chosen per device.
It runs only inside the private test network that ipbuffer-testlan makes, for
tests, demonstrations and trying the wizard without hardware.")

# The dependencies come from dpkg-shlibdeps at packaging time
# (PackagingCPack.cmake.in), not from CPack's own run of it: CPack would add
# ldconfig calls for the component library, which is private to the wizard.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(IPB_DEB_FILES_CLI "$<TARGET_FILE:ipbuffer-cli>")
set(IPB_DEB_FILES_SIM "$<TARGET_FILE:ipbuffer-sim>")
if(TARGET ipbuffer-wizard)
    set(IPB_DEB_FILES_WIZARD "$<TARGET_FILE:ipbuffer-wizard>;$<TARGET_FILE:nodrix>")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackagingCPack.cmake.in
               ${CMAKE_BINARY_DIR}/PackagingCPack.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/PackagingCPack.cmake
     INPUT ${CMAKE_BINARY_DIR}/PackagingCPack.cmake.gen)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackagingCPack.cmake)

# The site's override files are conffiles; every program is stripped as
# Debian strips (PackagingStrip.cmake).
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles
     "${IPB_SYSTEM_CONFIG_DIR}/ipbuffer.lang\n${IPB_SYSTEM_CONFIG_DIR}/ipbuffer-settings.ini\n")
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackagingStrip.cmake)
include(CPack)
