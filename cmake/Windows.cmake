# The Windows build (MinGW cross build, see cmake/mingw-w64-x86_64.cmake):
# the core, the console program and, with Qt for Windows
# (scripts/build-qt-windows.sh), the wizard.

# WinINet is the HTTP client on Windows (config/HttpRequest_win.cpp): the
# libcurl loader stays out (the libcurl client is a _posix file), and no
# libcurl is needed.
set(IPB_WIN_EXCLUDED_SOURCES "/config/CurlLibrary\\.cpp$")

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The system libraries of the platform files, on the core's folder libraries
# (called once they all exist).
function(ipb_link_windows_libraries)
    target_link_libraries(ipbuffer_app PUBLIC bcrypt)
    target_link_libraries(ipbuffer_discovery PUBLIC ws2_32 iphlpapi)
    target_link_libraries(ipbuffer_config PUBLIC wininet bcrypt)
    target_link_libraries(ipbuffer_fleet PUBLIC advapi32)
endfunction()

# Qt's DLLs, the plugins the wizard loads and the MinGW runtime that Qt's
# DLLs link, copied into bin beside the programs: Qt is linked as shared
# DLLs (it is LGPL), and Windows looks for a program's DLLs beside it. The
# programs themselves carry their own runtime (-static).
function(ipb_copy_qt_runtime)
    set(files)
    foreach(module Core Gui Widgets Test)
        list(APPEND files $<TARGET_FILE:Qt6::${module}>)
    endforeach()
    set(runtime)
    foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "The MinGW runtime's ${dll} was not found")
        endif()
        list(APPEND runtime ${path})
    endforeach()
    set(IPB_MINGW_RUNTIME_DLLS ${runtime} CACHE INTERNAL "The MinGW runtime DLLs that Qt needs")
    add_custom_target(ipbuffer_qt_runtime
        COMMAND ${CMAKE_COMMAND} -E make_directory ${IPB_BIN_DIR}/platforms ${IPB_BIN_DIR}/styles
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${runtime} ${IPB_BIN_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${IPB_BIN_DIR}/platforms
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${IPB_BIN_DIR}/styles
        VERBATIM)
endfunction()
