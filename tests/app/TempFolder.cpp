/*
 * Makes a uniquely named folder under the system's temporary folder and deletes it with its
 * contents on destruction; RegexQuote lets tests match paths literally.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

TempFolder::TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ipb-app-test-XXXXXX";
    // mkdtemp writes the random name over the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have taken away the owner's rights, which removal needs; errors go to ec because
    // a destructor must not throw.
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_strPath, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = m_strPath + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string RegexQuote(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}
