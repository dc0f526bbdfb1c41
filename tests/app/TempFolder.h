#pragma once
#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Writes bytes to Path()/name and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_strPath;
};

// text with the characters that a regular expression treats specially escaped.
std::string RegexQuote(const std::string& text);
