#pragma once
#include <string>

// Where get-config writes the configuration. "-" is standard output; a
// character device or FIFO (/dev/null, a named pipe), or the file that
// standard output already is (/dev/stdout), is written directly, as curl
// does; a missing or regular file is replaced whole once the body is
// complete (through a link: the file it names, the link kept). A folder or
// anything else is refused, and nothing is ever put in place of a device
// node or a link.
class CCliOutput {
public:
    CCliOutput() = default;
    ~CCliOutput();
    CCliOutput(const CCliOutput&) = delete;
    CCliOutput& operator=(const CCliOutput&) = delete;

    // False, with why in error, when target cannot be written.
    bool Open(const std::string& target, std::string& error);

    // The descriptor to write to directly, or -1: replace GetPath.
    int GetDescriptor() const { return m_fd; }
    // The file to replace, or the name of the descriptor in texts.
    const std::string& GetPath() const { return m_strPath; }

private:
    int m_fd = -1;
    bool m_bOwnFd = false;
    std::string m_strPath;
};
