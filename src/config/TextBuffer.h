#pragma once
// Room in a string for bytes about to be written over it.
#include <cstddef>
#include <string>

// Resizes text to size without clearing the new bytes (where the library
// allows; else they are cleared): a buffer for a read of megabytes need not
// be written twice. The caller writes every new byte before reading it.
void ResizeForOverwrite(std::string& text, std::size_t size);
