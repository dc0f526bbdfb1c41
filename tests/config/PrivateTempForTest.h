#pragma once
// A fresh folder for one test that the program takes for its private
// temporary folder (GetPrivateTempDir): named by XDG_RUNTIME_DIR on Linux;
// on Windows TMP names the fresh folder and the program's folder lies in it.
#include <filesystem>
#include <string>

#ifdef _WIN32
constexpr const char* PRIVATE_TEMP_VARIABLE = "TMP";
#else
constexpr const char* PRIVATE_TEMP_VARIABLE = "XDG_RUNTIME_DIR";
#endif

// Makes the fresh folder, named after prefix, and returns it (the value for
// PRIVATE_TEMP_VARIABLE, and what the test removes at its end); privateDir
// gets the folder the program will use. "" when no folder could be made.
inline std::string MakePrivateTempForTest(const std::string& prefix, std::string& privateDir) {
#ifdef _WIN32
    std::string base = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
#else
    std::string base = "/tmp/" + prefix + "-XXXXXX";
#endif
    if (!mkdtemp(base.data()))
        return {};
#ifdef _WIN32
    privateDir = base + "\\sarvik-ipbuffer";
#else
    privateDir = base;
#endif
    return base;
}
