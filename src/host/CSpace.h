#pragma once

// A blank as isspace sees it in the C locale, whatever the program's locale.
inline bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
