# Qt for Windows (scripts/build-qt-windows.sh): the project's MinGW-w64
# compiler, but the MinGW runtime as DLLs, so that Qt's DLLs share one C++
# runtime (shipped beside them) instead of each holding a copy of its own.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "")
unset(CMAKE_CROSSCOMPILING_EMULATOR)
