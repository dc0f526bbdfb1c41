// Built as C++23 where the compiler has it, for resize_and_overwrite.
#include "config/TextBuffer.h"

void ResizeForOverwrite(std::string& text, std::size_t size) {
#ifdef __cpp_lib_string_resize_and_overwrite
    text.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });
#else
    text.resize(size);
#endif
}
