#pragma once
#include <cstdio>
#include <string>

// text as a JSON string literal, quotes included: '"' and '\' escaped, control
// characters as \u00XX; other bytes pass as they are.
inline std::string CliJsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
