# The Windows build (MinGW cross build, see cmake/mingw-w64-x86_64.cmake):
# the core and the console program; the wizard needs Qt for Windows.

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
