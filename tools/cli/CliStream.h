#pragma once
// Text to standard output and error through stdio (standard error is
// unbuffered, so a progress line shows without a flush). The console program
// keeps away from iostreams: their locale and stream set-up at start touches
// about half a MiB in every run, a third of what a small edit needs in all.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

class CCliStream {
public:
    explicit CCliStream(std::FILE* file) : m_file(file) {}

    CCliStream& operator<<(std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), m_file);
        return *this;
    }
    CCliStream& operator<<(const char* text) { return *this << std::string_view(text); }
    CCliStream& operator<<(const std::string& text) { return *this << std::string_view(text); }
    CCliStream& operator<<(char c) {
        std::fputc(static_cast<unsigned char>(c), m_file);
        return *this;
    }
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                               !std::is_same_v<T, char>,
                                           int> = 0>
    CCliStream& operator<<(T number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }

private:
    std::FILE* m_file;
};

inline CCliStream CliOut() {
    return CCliStream(stdout);
}
inline CCliStream CliErr() {
    return CCliStream(stderr);
}
