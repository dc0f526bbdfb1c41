#pragma once
// Configuration text as the wizard writes it: each line ended by CR LF.
#include <initializer_list>
#include <string>

inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}
