# Man pages and the test-LAN launcher of the install components, from which
# the Debian packages are made (debian/rules), one package per component:
#   cli     ipbuffer-cli: the console program, the language and settings
#           files every program reads and the site's override files in
#           /etc/ipbuffer (conffiles)
#   wizard  ipbuffer-wizard: the desktop program and its component library
#   sim     ipbuffer-sim: the simulator and the test-LAN launcher

set(ipb_components cli sim)
if(TARGET ipbuffer-wizard)
    list(APPEND ipb_components wizard)
endif()

find_program(IPB_GZIP gzip REQUIRED)
set(ipb_doc_outputs)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)

# A man page for every program in bin, compressed as Debian ships them
# (gzip -9n: no name, no time).
set(ipb_man_cli ipbuffer-cli.1)
set(ipb_man_wizard ipbuffer-wizard.1)
set(ipb_man_sim ipbuffer-sim.1 ipbuffer-testlan.1)
foreach(component ${ipb_components})
    foreach(page ${ipb_man_${component}})
        set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
        add_custom_command(OUTPUT ${out}
            COMMAND ${IPB_GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${out}
            DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page} VERBATIM)
        list(APPEND ipb_doc_outputs ${out})
        install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    endforeach()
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
