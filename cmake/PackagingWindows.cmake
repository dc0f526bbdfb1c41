# The Windows installer: an MSI built here by wixl (Debian's wixl package)
# from packaging/windows/ipbuffer.wxs, out of bin/ (where the programs, their
# side files, Qt's DLLs and the MinGW runtime lie) and the licence texts of
# what it ships, gathered beside it. Built with everything else.
find_program(IPB_WIXL wixl)
if(NOT IPB_WIXL)
    message(STATUS "wixl not found (Debian package wixl): no Windows installer")
    return()
endif()
if(NOT IPB_QT_LICENSE_DIR)
    # Qt for Windows of scripts/build-qt-windows.sh keeps its licence texts.
    get_filename_component(IPB_QT_LICENSE_DIR ${Qt6_DIR}/../../../licenses ABSOLUTE)
endif()
set(IPB_MSI ${CMAKE_BINARY_DIR}/ipbuffer-wizard-${PROJECT_VERSION}-x64.msi
    CACHE INTERNAL "The Windows installer")
set(licenses ${CMAKE_BINARY_DIR}/msi/licenses) # LicenseDir below
set(wxs ${CMAKE_SOURCE_DIR}/packaging/windows/ipbuffer.wxs)
add_custom_command(OUTPUT ${IPB_MSI}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${licenses}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${licenses}/ipbuffer-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${IPB_QT_LICENSE_DIR}/LGPL-3.0-only.txt
            ${licenses}/Qt-LGPL-3.0-only.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${IPB_QT_LICENSE_DIR}/GPL-3.0-only.txt
            ${licenses}/Qt-GPL-3.0-only.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${IPB_QT_LICENSE_DIR}/qt6-base.copyright
            ${licenses}/Qt-copyright.txt
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright
            ${licenses}/MinGW-gcc-runtime-copyright.txt
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-common/copyright
            ${licenses}/MinGW-w64-copyright.txt
    # wixl takes sources relative to the folder it runs in only.
    COMMAND ${IPB_WIXL} -a x64 -D Version=${PROJECT_VERSION} -D BinDir=bin
            -D LicenseDir=msi/licenses -o ${IPB_MSI} ${wxs}
    DEPENDS ${wxs} ${CMAKE_SOURCE_DIR}/LICENSE ipbuffer-wizard ipbuffer-cli nodrix
            ipbuffer_side_files ipbuffer_qt_runtime
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building the Windows installer ${IPB_MSI}"
    VERBATIM)
add_custom_target(ipbuffer-msi ALL DEPENDS ${IPB_MSI})
