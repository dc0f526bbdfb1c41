#pragma once
// Helpers of the fuzz targets: reading structured values off the fuzzer's
// bytes, a scratch folder for targets whose code under test reads files, and
// the check that turns a broken property into a crash the fuzzer reports.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// A property of the code under test; the fuzzer keeps the input that breaks it.
#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond);       \
            std::fprintf(stderr, " " __VA_ARGS__);                                                 \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, std::size_t size)
        : m_data(reinterpret_cast<const char*>(data)), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? static_cast<uint8_t>(m_data[m_pos++]) : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    // A string of up to 255 bytes: a length byte, then the bytes.
    std::string Short() { return Take(Byte()); }
    std::string Take(std::size_t n) {
        n = std::min(n, m_size - std::min(m_pos, m_size));
        std::string s(m_data + m_pos, n);
        m_pos += n;
        return s;
    }
    std::string Rest() { return Take(m_size); }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// text cut at every NUL byte, at most max pieces (the last takes the rest).
inline std::vector<std::string> SplitAtNul(const std::string& text, std::size_t max) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < max) {
        const auto nul = text.find('\0', start);
        if (nul == std::string::npos)
            break;
        parts.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }
    parts.push_back(text.substr(start));
    parts.resize(max);
    return parts;
}

// One private folder per process, removed at exit.
inline const std::string& FuzzScratchDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/ipb-fuzz-XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        static const std::string removeAtExit = templ;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return templ;
    }();
    return dir;
}

inline void FuzzWriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string FuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
