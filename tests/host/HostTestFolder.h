#pragma once
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

// A fresh folder for one test, removed with it.
class CHostTestFolder {
public:
    CHostTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ipb-host-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~CHostTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CHostTestFolder(const CHostTestFolder&) = delete;
    CHostTestFolder& operator=(const CHostTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Writes text to a file below the folder, making its folders; returns the full path.
    std::string Write(const std::string& relative, const std::string& text) const {
        const auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};
