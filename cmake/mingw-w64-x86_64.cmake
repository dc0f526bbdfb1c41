# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, for
# std::thread and std::mutex), tested under Wine:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# scripts/setup-windows.sh installs the compiler and Wine, scripts/test-windows.sh
# builds and runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IPB_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${IPB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IPB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${IPB_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${IPB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The MinGW runtime (libgcc, libstdc++, winpthread) linked in: a Windows PC
# has none of its DLLs, and Wine ends a program that misses them with status
# 53 and no message.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine, each in a test LAN of its own with a private
# Wine prefix whose wineserver lives inside that LAN.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/testlan/wine)
